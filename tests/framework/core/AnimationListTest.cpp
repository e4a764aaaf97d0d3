/*
 * Checks that conditional elements move their "if" and "unless" attributes out of the attribute
 * map, and how the global AnimationTable stores, replaces and looks up scripts by name.
 */
#include "framework/core/AnimationList.h"

#include <gtest/gtest.h>

TEST(AnimationList, ConditionsMoveOutOfTheAttributes)
{
    ConditionalElement e = MakeConditionalElement(L"move", {{L"if", L"a"}, {L"unless", L"b"}, {L"x", L"1"}});
    EXPECT_EQ(e.word, L"move");
    EXPECT_EQ(e.ifCondition, L"a");
    EXPECT_EQ(e.unlessCondition, L"b");
    ASSERT_EQ(e.attributes.size(), 1u);
    EXPECT_EQ(e.attributes.at(L"x"), L"1");
}

TEST(AnimationList, RedefinedScriptReplacesButEarlierRecordStaysReadable)
{
    // The table is global, so it is cleared to keep earlier tests' scripts out of the counts.
    AnimationTable::Clear();
    AnimationRecord first;
    first.name = L"intro";
    first.commands.push_back(MakeConditionalElement(L"pause", {{L"time", L"1"}}));
    // Store returns a pointer to the stored record, which stays valid after a later record with
    // the same name replaces it.
    const AnimationRecord* old = AnimationTable::Store(first);

    AnimationRecord second;
    second.name = L"intro";
    AnimationTable::Store(second);

    EXPECT_TRUE(HasAnimation(L"intro"));
    EXPECT_TRUE(AnimationTable::Find(L"intro")->commands.empty());
    ASSERT_EQ(old->commands.size(), 1u); // still allocated for a running Animator
    EXPECT_EQ(old->commands[0].word, L"pause");

    // A lookup of an unknown name never enters it.
    EXPECT_TRUE(AnimationTable::Lookup(L"nothing").commands.empty());
    EXPECT_FALSE(HasAnimation(L"nothing"));
    EXPECT_EQ(AnimationTable::Count(), 1u);
}
