/*
 * Checks MakeCustomerState as a table. For each request code that makes a state, the test checks
 * the state's kind and exactly which of the request numbers 0 through 23 its Accepts takes, in
 * ascending order. kAboard and kInLine both make a kNoInput state that accepts only kIdle. Numbers
 * between the codes, and numbers outside the range, make no state.
 */
#include "game/resort/guest_states/CustomerState.h"
#include "tests/game/resort/CustomerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using sunny::test::CustomerTest;

TEST_F(CustomerTest, StatesAcceptOnlyTheirRequests)
{
    struct Case
    {
        RequestCode makingCode;
        StateKind kind;
        std::vector<RequestCode> accepted;
    };
    // Every number a request may carry, the ones that make no state included.
    std::vector<RequestCode> all;
    // Numbers 0 through 23 inclusive, cast whether or not a code has that value.
    for (int number = 0; number < 24; ++number)
        all.push_back(static_cast<RequestCode>(number));
    const std::vector<Case> cases = {
        {.makingCode = RequestCode::kIdle, .kind = StateKind::kIdle, .accepted = all},
        {.makingCode = RequestCode::kDrag, .kind = StateKind::kDragged, .accepted = {}},
        {.makingCode = RequestCode::kDragOverSpot,
         .kind = StateKind::kDraggedOverSpot,
         .accepted = {RequestCode::kRegister}},
        {.makingCode = RequestCode::kItem, .kind = StateKind::kReceivingItem, .accepted = {}},
        {.makingCode = RequestCode::kServiceSpot,
         .kind = StateKind::kBeingServed,
         .accepted = {RequestCode::kIdle}},
        {.makingCode = RequestCode::kComplete, .kind = StateKind::kCompleted, .accepted = {}},
        {.makingCode = RequestCode::kAboard, .kind = StateKind::kNoInput, .accepted = {RequestCode::kIdle}},
        {.makingCode = RequestCode::kInLine, .kind = StateKind::kNoInput, .accepted = {RequestCode::kIdle}}};
    for (const Case& c : cases)
    {
        // Each state is made for the fixture's guest.
        std::unique_ptr<Customer::IState> state = MakeCustomerState(c.makingCode, *guest);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->kind, c.kind);
        std::vector<RequestCode> accepted;
        // Walking `all` in ascending order makes the comparison with c.accepted order-sensitive.
        for (const RequestCode code : all)
            if (state->Accepts(code))
                accepted.push_back(code);
        // The failing case is named by its making code's number.
        EXPECT_EQ(accepted, c.accepted) << static_cast<int>(c.makingCode);
    }
    // The numbers between the codes make no state.
    for (const int number : {3, 5, 8, 11, 24, -1})
        EXPECT_EQ(MakeCustomerState(static_cast<RequestCode>(number), *guest), nullptr) << number;
}
} // namespace
