/*
 * Tests the widget container tree: update traversal when widgets are removed mid-frame, update
 * masks and pause, z-order placement and stable sorting. It also covers reparenting, refusal of
 * cycles, clearing of manager pointers on removal, id numbering, coordinate conversion, hit
 * testing and Rect arithmetic. Removed widgets wait on the host's pending list and are freed only
 * by host.DeleteWidgets, so tests check AliveProbes before and after that call. Table-driven tests
 * build their widgets afresh for each case and tear them down at the end.
 */
#include "tests/ui/WidgetTestSupport.h"

#include <map>

namespace
{

// ---- update traversal with removals ------------------------------------------------------------

struct RemovalCase
{
    const char* label;
    // What B does during its update, given the probes A to D.
    std::function<void(std::map<char, Probe*>&)> action;
    const char* removed; // probes that leave the tree
    const char* updated; // probes updated (once each); the rest never
};

// B's update removes widgets, and the traversal must still update exactly once each sibling it has
// not yet reached that stays in the tree. A, removed after its own update, keeps its count of 1. B
// removing itself still lets C and D run. Nothing may be freed before the host's deferred delete.
TEST_F(WidgetTreeTest, RemovalDuringUpdateVisitsEveryOtherSiblingOnceAndFreesNothingEarly)
{
    const RemovalCase cases[] = {
        {"self", [](auto& p) { p['B']->RemoveSelf(); }, "B", "ABCD"},
        {"next sibling", [](auto& p) { p['C']->RemoveSelf(); }, "C", "ABD"},
        {"previous sibling", [](auto& p) { p['A']->RemoveSelf(); }, "A", "ABCD"},
        {"self and next", [](auto& p) { p['B']->RemoveSelf(), p['C']->RemoveSelf(); }, "BC", "ABD"},
        {"next and last", [](auto& p) { p['C']->RemoveSelf(), p['D']->RemoveSelf(); }, "CD", "AB"},
        {"next then self, kept",
         [](auto& p) { p['B']->parent->RemoveWidget(p['C']), p['B']->RemoveSelfKeep(); }, "BC", "ABD"},
    };
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::map<char, Probe*> p;
        for (char n : std::string("ABCD"))
            p[n] = Add(manager.get(), std::string(1, n), 0, 0, 10, 10);
        p['B']->onUpdate = [&]
        {
            c.action(p);
            // Clearing the handler after the action means any second update of B would not repeat
            // the removals.
            p['B']->onUpdate = nullptr;
        };
        manager->UpdateFrame();
        for (auto& [n, probe] : p)
        {
            const bool removed = std::string(c.removed).find(n) != std::string::npos;
            const bool updated = std::string(c.updated).find(n) != std::string::npos;
            EXPECT_EQ(probe->updates, updated ? 1 : 0) << n;
            EXPECT_EQ(manager->HasWidget(probe), !removed) << n;
            // Still alive: freed only by the application's deferred delete.
            EXPECT_TRUE(AliveProbes().count(std::string(1, n))) << n;
        }
        for (auto& [n, probe] : p)
            if (!manager->HasWidget(probe) && !host.IsPending(probe))
                delete probe; // removed with RemoveSelfKeep: the caller owns it
        // Once the tree is emptied and the pending deletes run, no probe may remain alive.
        manager->RemoveAllWidgets(true, false);
        host.DeleteWidgets();
        EXPECT_TRUE(AliveProbes().empty());
    }
}

// When a child's update removes its own container, the container's remaining children are skipped.
// The traversal then goes on with the container's next sibling.
TEST_F(WidgetTreeTest, ChildRemovingItsOwnContainerEndsThatContainersTraversal)
{
    Probe* box = Add(manager.get(), "P", 0, 0, 100, 100);
    Probe* first = Add(box, "1", 0, 0, 10, 10);
    Probe* second = Add(box, "2", 0, 0, 10, 10);
    Probe* after = Add(manager.get(), "Q", 0, 0, 10, 10);
    first->onUpdate = [&] { box->RemoveSelf(); };
    manager->UpdateFrame();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0); // a detached node's children are not visited
    EXPECT_EQ(after->updates, 1);
    EXPECT_TRUE(host.IsPending(box));
    host.DeleteWidgets(); // the box's children follow it through the deferred delete
    // Only Q, still in the tree, survives the deferred delete.
    EXPECT_EQ(AliveProbes(), std::set<std::string>{"Q"});
}

// Three masks are checked in turn: an update flag removed on a container, the host's pause count,
// and a base modal pushed with the update flag. Each leaves A without a second update.
TEST_F(WidgetTreeTest, UpdateFlagsPauseAndModalMasks)
{
    Probe* a = Add(manager.get(), "A", 0, 0, 10, 10);
    Probe* box = Add(manager.get(), "P", 0, 0, 10, 10);
    Probe* inner = Add(box, "I", 0, 0, 10, 10);
    box->removeFlags = WIDGETFLAGS_UPDATE; // masks travel down to the children
    manager->UpdateFrame();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(box->updates + inner->updates, 0);

    host.pauseCount = 1; // paused widgets skip their own update only
    inner->onUpdate = nullptr;
    box->removeFlags = 0;
    manager->UpdateFrame();
    EXPECT_EQ(a->updates, 1);

    host.pauseCount = 0;
    Probe* dialog = Add(manager.get(), "D", 0, 0, 10, 10);
    manager->PushBaseModal(dialog, 0, WIDGETFLAGS_UPDATE);
    manager->UpdateFrame();
    EXPECT_EQ(a->updates, 1); // below the modal widget
    EXPECT_EQ(dialog->updates, 1);
}

// ---- z-order ------------------------------------------------------------------------------------

struct ZCase
{
    const char* label;
    std::vector<std::pair<char, int>> initial; // name, zOrder, added in this order
    char op;                                   // '+' add, 'F' front, 'B' back, '<' behind, '>' in front
    char widget;
    int z;    // zOrder for '+', or the new zOrder set before the move
    char ref; // for '<' and '>'
    const char* expected;
};

// Children stay in ascending zOrder, and among equal z a later add goes on top. BringToFront and
// BringToBack move a widget only within its run of equal z. PutBehind and PutInFront place it next
// to the reference only as far as that order allows. For example, w at -1 asked to go behind c at
// 10 stays first, because a at 0 must lie between them.
TEST_F(WidgetTreeTest, ZOrderInsertions)
{
    const ZCase cases[] = {
        {"equal z: a later add goes on top", {{'a', 0}, {'b', 0}}, '+', 'c', 0, 0, "abc"},
        {"lower z goes under higher", {{'a', 0}, {'b', 5}}, '+', 'c', 1, 0, "acb"},
        {"lowest goes first", {{'a', 3}, {'b', 5}}, '+', 'c', -1, 0, "cab"},
        {"front: top of its equals only", {{'a', 0}, {'b', 0}, {'c', 9}}, 'F', 'a', 0, 0, "bac"},
        {"back: bottom of its equals only", {{'a', -1}, {'b', 0}, {'c', 0}}, 'B', 'c', 0, 0, "acb"},
        {"back never under a lower z", {{'a', -5}, {'b', 0}}, 'B', 'b', 0, 0, "ab"},
        {"behind an equal", {{'a', 0}, {'b', 0}, {'c', 0}}, '<', 'c', 0, 'b', "acb"},
        {"in front of an equal", {{'a', 0}, {'b', 0}, {'c', 0}}, '>', 'a', 0, 'b', "bac"},
        {"in front of the top", {{'a', 0}, {'b', 0}}, '>', 'a', 0, 'b', "ba"},
        {"behind the first", {{'a', 0}, {'b', 0}}, '<', 'b', 0, 'a', "ba"},
        {"z wins over a higher neighbour",
         {{'a', 0}, {'b', 5}, {'c', 10}, {'w', 5}},
         '<',
         'w',
         5,
         'c',
         "abwc"},
        {"z wins, nothing lower", {{'a', 0}, {'c', 10}, {'w', -1}}, '<', 'w', -1, 'c', "wac"},
        {"z wins over a lower neighbour", {{'a', 0}, {'b', 5}, {'w', 5}}, '>', 'w', 5, 'a', "awb"},
        {"unknown reference changes nothing", {{'a', 0}, {'b', 0}}, '<', 'a', 0, 'z', "ab"},
    };
    for (const ZCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        WidgetContainer box;
        std::map<char, Probe*> p;
        for (auto [n, z] : c.initial)
            p[n] = Add(&box, std::string(1, n), 0, 0, 1, 1, z);
        // A probe never added to box serves as the unknown reference 'z'.
        Probe stranger("z", nullptr);
        p['z'] = &stranger;
        switch (c.op)
        {
        case '+':
            p[c.widget] = Add(&box, std::string(1, c.widget), 0, 0, 1, 1, c.z);
            break;
        case 'F':
            box.BringToFront(p[c.widget]);
            break;
        case 'B':
            box.BringToBack(p[c.widget]);
            break;
        case '<':
            box.PutBehind(p[c.widget], p[c.ref]);
            break;
        case '>':
            box.PutInFront(p[c.widget], p[c.ref]);
            break;
        }
        EXPECT_EQ(Order(box), c.expected);
        box.RemoveAllWidgets(true, false);
        host.DeleteWidgets();
    }
}

// Raising a and b to z 1 in place and sorting moves them above c while keeping a before b.
TEST_F(WidgetTreeTest, SortWidgetsIsStable)
{
    Probe* a = Add(manager.get(), "a", 0, 0, 1, 1, 0);
    Probe* b = Add(manager.get(), "b", 0, 0, 1, 1, 0);
    Add(manager.get(), "c", 0, 0, 1, 1, 0);
    a->zOrder = 1;
    b->zOrder = 1;
    manager->SortWidgets();
    EXPECT_EQ(Order(*manager), "cab");
}

// ---- life cycle ---------------------------------------------------------------------------------

TEST_F(WidgetTreeTest, AddingAWidgetOfAnotherParentMovesItWithoutQueuingIt)
{
    Probe* first = Add(manager.get(), "P", 0, 0, 100, 100);
    Probe* second = Add(manager.get(), "Q", 0, 0, 100, 100);
    Probe* child = Add(first, "c", 0, 0, 10, 10);
    // Adding a child that already has a parent detaches it from that parent without queuing it for
    // delete, and it keeps the same manager.
    second->AddWidget(child);
    EXPECT_FALSE(first->HasWidget(child));
    EXPECT_TRUE(second->HasWidget(child));
    EXPECT_EQ(child->parent, second);
    EXPECT_EQ(child->manager, manager.get());
    EXPECT_FALSE(host.IsPending(child));
    // Only one list holds it, so tearing everything down frees it once (the sanitizer checks).
}

// Adding an ancestor under its descendant, or a widget under itself, is ignored, and both parent
// and child links stay unchanged.
TEST_F(WidgetTreeTest, AddWidgetRefusesCycles)
{
    Probe* outer = Add(manager.get(), "O", 0, 0, 10, 10);
    Probe* inner = Add(outer, "I", 0, 0, 10, 10);
    inner->AddWidget(outer);
    outer->AddWidget(outer);
    EXPECT_EQ(outer->parent, manager.get());
    EXPECT_TRUE(inner->children.empty());
}

// A widget that removes itself from its onAdded handler ends up outside the tree, with no manager,
// and queued for the deferred delete.
TEST_F(WidgetTreeTest, RemoveSelfWhileBeingAddedLeavesItOut)
{
    Probe* probe = new Probe("R", &events);
    probe->onAdded = [probe] { probe->RemoveSelf(); };
    manager->AddWidget(probe);
    EXPECT_FALSE(manager->HasWidget(probe));
    EXPECT_EQ(probe->manager, nullptr);
    EXPECT_TRUE(host.IsPending(probe));
}

TEST_F(WidgetTreeTest, RemovalForgetsHoverCaptureFocusAndSavedFocus)
{
    Probe* box = Add(manager.get(), "P", 0, 0, 100, 100);
    Probe* inner = Add(box, "I", 10, 10, 20, 20);
    inner->wantsFocus = 1;
    manager->MouseMove(15, 15);
    manager->MouseDown(15, 15, 1);
    ASSERT_EQ(manager->overWidget, inner);
    ASSERT_EQ(manager->lastDownWidget, inner);
    ASSERT_EQ(manager->focusWidget, inner);
    Probe* dialog = Add(manager.get(), "D", 500, 500, 10, 10);
    manager->AddBaseModal(dialog);
    // The saved focus is set by hand to point into the subtree about to be removed.
    manager->baseModalStack.front().savedFocus = inner;
    TakeEvents();
    box->RemoveSelf();
    EXPECT_EQ(manager->overWidget, nullptr);
    EXPECT_EQ(manager->lastDownWidget, nullptr);
    EXPECT_EQ(manager->focusWidget, nullptr);
    EXPECT_EQ(manager->baseModalStack.front().savedFocus, nullptr);
    EXPECT_EQ(inner->manager, nullptr);
    host.DeleteWidgets();
    EXPECT_FALSE(AliveProbes().count("I"));
}

// Deleting a widget directly, instead of calling RemoveSelf, unlinks it from its parent and from
// the hover pointer, and queues nothing.
TEST_F(WidgetTreeTest, WidgetDeletedInsideATreeLeavesIt)
{
    Probe* probe = Add(manager.get(), "X", 0, 0, 10, 10);
    manager->MouseMove(5, 5);
    delete probe;
    EXPECT_TRUE(manager->children.empty());
    EXPECT_EQ(manager->overWidget, nullptr);
    EXPECT_TRUE(host.pending.empty());
}

// Each new widget takes the next id, starting above zero.
TEST_F(WidgetTreeTest, IdsAreUniqueAndAscending)
{
    Probe a("a", nullptr), b("b", nullptr);
    EXPECT_GT(a.id, 0);
    EXPECT_EQ(b.id, a.id + 1);
}

// GetAbsPos adds each offset up the chain: 1 + 10 + 100 = 111 and 2 + 20 + 50 = 72. GetRelPos
// undoes it.
TEST_F(WidgetTreeTest, PositionsConvertThroughTheParentChain)
{
    Probe* box = Add(manager.get(), "P", 100, 50, 200, 200);
    Probe* inner = Add(box, "I", 10, 20, 20, 20);
    FPoint p;
    inner->GetAbsPos(&p, 1, 2);
    EXPECT_EQ(p, (FPoint{111, 72}));
    inner->GetRelPos(&p, 111, 72);
    EXPECT_EQ(p, (FPoint{1, 2}));
}

// ---- hit testing --------------------------------------------------------------------------------

struct HitCase
{
    float x, y;
    const char* expected; // "" for none
    float localX = 0, localY = 0;
};

// Builds one layout in which each widget shows one hit-test rule: plain bounds (A), clipping by a
// parent (C and K), an invisible subtree (V and H), a pointer-transparent widget above another (G
// over U), a disabled widget (Z), and a removed mouse flag on a container (M and N).
class HitTestTest : public WidgetTreeTest
{
  protected:
    void SetUp() override
    {
        WidgetTreeTest::SetUp();
        Add(manager.get(), "A", 10, 10, 100, 50);
        Probe* clipped = Add(manager.get(), "C", 200, 0, 50, 50);
        clipped->clip = 1;
        Add(clipped, "K", 40, 40, 30, 30); // sticks out of its clipping parent
        Probe* hidden = Add(manager.get(), "V", 300, 0, 50, 50);
        Add(hidden, "H", 0, 0, 50, 50);
        hidden->SetVisible(false);
        Add(manager.get(), "U", 400, 0, 50, 50);
        Add(manager.get(), "G", 400, 0, 50, 50)->mouseVisible = 0; // lets the pointer through
        Add(manager.get(), "Z", 500, 0, 50, 50)->disabled = 1;
        Probe* masked = Add(manager.get(), "M", 600, 0, 50, 50);
        masked->removeFlags = WIDGETFLAGS_MOUSE;
        Add(masked, "N", 0, 0, 50, 50);
    }
    // Compares the name of the widget hit, or "" for none, and on a hit also the local point
    // written. lx and ly start at -1, so an unwritten output would show as a mismatch.
    void Check(const HitCase& c)
    {
        float lx = -1, ly = -1;
        Widget* hit = manager->GetWidgetAt(c.x, c.y, &lx, &ly);
        const std::string name = hit != nullptr ? static_cast<Probe*>(hit)->name : "";
        EXPECT_EQ(name, c.expected) << c.x << "," << c.y;
        if (hit != nullptr)
        {
            EXPECT_EQ(lx, c.localX);
            EXPECT_EQ(ly, c.localY);
        }
    }
};

// Bounds include the left and top edges but not the right and bottom ones. A at 10..110 is hit at
// 109 but not at 110 or 9.5. K spans 240..270 inside C's 200..250 clip, so 245,45 hits K at local
// 5,5, while x 255 and y 55 miss. G lets 410,10 fall through to U beneath it.
TEST_F(HitTestTest, EdgesClipsInvisibleSubtreesAndMasks)
{
    const HitCase cases[] = {
        {10, 10, "A", 0, 0}, {109, 59, "A", 99, 49}, {110, 20, ""}, {20, 60, ""},
        {9.5f, 20, ""},      {245, 45, "K", 5, 5},   {255, 45, ""}, {245, 55, ""},
        {310, 10, ""},       {410, 10, "U", 10, 10}, {510, 10, ""}, {610, 10, ""},
    };
    for (const HitCase& c : cases)
        Check(c);
}

// With D as base modal, only D's subtree and widgets added after D can be hit. T is hit at 410,5,
// but 410,20 is below T and the masked U gets nothing.
TEST_F(HitTestTest, BaseModalMasksEverythingBelowIt)
{
    Probe* dialog = Add(manager.get(), "D", 0, 0, 60, 60);
    Add(dialog, "d", 50, 50, 10, 10);
    manager->AddBaseModal(dialog);
    Add(manager.get(), "T", 100, 0, 1000, 10); // shown above the modal dialog later
    const HitCase cases[] = {
        {20, 20, "D", 20, 20}, {55, 55, "d", 5, 5}, {70, 20, ""}, {410, 5, "T", 310, 5}, {410, 20, ""},
    };
    for (const HitCase& c : cases)
        Check(c);
}

} // namespace

// Union spans both rectangles. x runs from min(0, 5) = 0 to max(10, 15) = 15 and y from -5 to 5,
// giving {0, -5, 15, 15}. NotEqual is false for identical fields and true when one field differs.
TEST(RectTest, UnionAndInequality)
{
    EXPECT_EQ((Rect{0, 0, 10, 10}.Union(Rect{5, -5, 10, 10})), (Rect{0, -5, 15, 15}));
    EXPECT_EQ((Rect{-20, 3, 5, 5}.Union(Rect{0, 0, 1, 1})), (Rect{-20, 0, 21, 8}));
    EXPECT_FALSE((Rect{1, 2, 3, 4}.NotEqual(Rect{1, 2, 3, 4})));
    EXPECT_TRUE((Rect{1, 2, 3, 4}.NotEqual(Rect{1, 2, 3, 5})));
}
