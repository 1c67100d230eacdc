/*
 * Checks the scene tree from outside: poses through parents, lookups by path, name and component
 * type, deferred destruction, and what handles and failed dereferences report. Each test builds a
 * small tree in its own Engine, changes it and reads it back at once, calling Step only where a
 * marked object or component has to be really gone. Marker ids tell which instance a lookup chose.
 * The last test runs a table of changes against the hierarchy version, where each row starts from
 * the state that the rows before it left.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include "ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

// The id tells apart several markers found by the same lookup.
struct Marker : Component {
  int id = 0;
};
struct OtherMarker : Component {};

// Returns the message of a NullReference thrown by the call. Another kind of exception passes
// through and fails the test, and the fallback text cannot match an expected message prefix.
std::string FailureOf(const std::function<void()>& follow) {
  try {
    follow();
  } catch (const NullReference& e) {
    return e.what();
  }
  return "(no failure)";
}
}  // namespace

TEST(SceneObject, WorldAndLocalStayConsistentThroughTheHierarchy) {
  Engine e;
  SceneObject* a = e.CreateObject("A");
  SceneObject* b = e.CreateObject("B", a);
  EXPECT_EQ(b->LocalPosition(), Vector3::Zero());
  a->SetPosition({10, 0, 0});
  a->SetRotation(Quaternion::Euler(0, 90, 0));
  // The parent's quarter turn carries local +z onto world +x, so the child lands at 10 + 2 = 12;
  // doubling the parent's scale below makes it 10 + 4 = 14.
  b->SetLocalPosition({0, 0, 2});
  // Read straight after writes, parent then child: no waiting for the end of the frame.
  ExpectNear(b->Position(), {12, 0, 0});
  a->SetLocalScale({2, 2, 2});
  ExpectNear(b->Position(), {14, 0, 0});
  // Relative to the parent this is (0, 4, 0), which the scale of 2 halves to a local height of 2.
  b->SetPosition({10, 4, 0});
  ExpectNear(b->LocalPosition(), {0, 2, 0});
  ExpectNear(b->Forward(), {1, 0, 0});
  ExpectNear(b->LossyScale(), {2, 2, 2});
}

TEST(SceneObject, DetachKeepsTheWorldPoseAndMakesARoot) {
  Engine e;
  SceneObject* group = e.CreateObject("Group");
  group->SetPosition({0, 0, 50});
  group->SetRotation(Quaternion::Euler(0, 180, 0));
  SceneObject* d = e.CreateObject("Defender", group);
  d->SetLocalPosition({3, 1, 0});
  // The world pose has to be read before Detach, because afterwards there is no parent left to
  // derive it from. The half turn puts the child at (-3, 1, 50).
  Vector3 world = d->Position();
  Quaternion rot = d->Rotation();
  d->Detach();
  EXPECT_TRUE(d->IsRoot());
  EXPECT_EQ(&d->Root(), d);
  ExpectNear(d->Position(), world);
  EXPECT_LT(Quaternion::Angle(d->Rotation(), rot), 1e-3f);
  EXPECT_EQ(group->ChildCount(), 0);
  auto roots = e.Roots();
  // The detached object joins the end of the list of roots.
  EXPECT_EQ(roots.back(), d);
  // Moving the old parent no longer moves it.
  group->SetPosition({0, 0, 0});
  ExpectNear(d->Position(), world);
}

TEST(SceneObject, DegenerateScalesStayFinite) {
  Engine e;
  SceneObject* p = e.CreateObject("Popup");
  SceneObject* c = e.CreateObject("Child", p);
  c->SetLocalPosition({1, 2, 3});
  // A zero scale collapses the child onto its parent's origin and cannot be inverted, so no local
  // position could produce another world position.
  p->SetLocalScale({0, 0, 0});
  ExpectNear(c->Position(), {0, 0, 0});
  // Writing a world position under a singular parent keeps the local value.
  c->SetPosition({5, 5, 5});
  ExpectNear(c->LocalPosition(), {1, 2, 3});
  // The mirror flips x alone, and the result shows that the local position (1, 2, 3) came through
  // the zero scale unharmed.
  p->SetLocalScale({-1, 1, 1});
  ExpectNear(c->Position(), {-1, 2, 3});
  EXPECT_FALSE(std::isnan(c->Rotation().w));
}

TEST(SceneObject, ChildrenByIndexAndPathIncludeInactive) {
  Engine e;
  SceneObject* toggle = e.CreateObject("Toggle");
  SceneObject* bg = e.CreateObject("Background", toggle);
  SceneObject* check = e.CreateObject("Checkmark", bg);
  SceneObject* text = e.CreateObject("Text", check);
  bg->SetActive(false);
  EXPECT_EQ(toggle->Child(0), bg);
  EXPECT_EQ(toggle->Child(1), nullptr);
  EXPECT_EQ(toggle->FindChild("Background/Checkmark/Text"), text);
  EXPECT_EQ(toggle->FindChild("Checkmark"), nullptr);  // direct children only
  // A path that breaks off gives null, not the deepest object it reached.
  EXPECT_EQ(toggle->FindChild("Background/Nope"), nullptr);
  // Switching off an ancestor leaves the object's own flag set, which is why reactivating bg is
  // enough to bring the text back.
  EXPECT_FALSE(text->ActiveInHierarchy());
  EXPECT_TRUE(text->ActiveSelf());
  bg->SetActive(true);
  EXPECT_TRUE(text->ActiveInHierarchy());
}

TEST(SceneObject, HierarchyLookupsFollowTheActiveRules) {
  Engine e;
  SceneObject* root = e.CreateObject("Players");
  SceneObject* ballA = e.CreateObject("BallA", root);
  SceneObject* ballB = e.CreateObject("BallB", root);
  SceneObject* deep = e.CreateObject("Deep", ballB);
  ballA->AddComponent<Marker>()->id = 1;
  ballB->AddComponent<Marker>()->id = 2;
  Marker* disabled = deep->AddComponent<Marker>();
  disabled->id = 3;
  disabled->SetEnabled(false);

  EXPECT_EQ(root->GetComponentInHierarchy<Marker>()->id, 1);
  ballA->SetActive(false);
  // The active-only rule is what selects the ball in play.
  EXPECT_EQ(root->GetComponentInHierarchy<Marker>()->id, 2);
  EXPECT_EQ(root->GetComponentInHierarchy<Marker>(true)->id, 1);
  // Every component of a kind: disabled components are included, inactive objects skipped.
  auto all = root->GetComponentsInHierarchy<Marker>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->id, 2);
  EXPECT_EQ(all[1]->id, 3);
  EXPECT_EQ(root->GetComponentInHierarchy<OtherMarker>(), nullptr);
  // The same-object lookup ignores activation.
  EXPECT_EQ(ballA->GetComponent<Marker>()->id, 1);
  // The search upwards begins at the object itself: it finds the disabled marker 3 on deep before
  // marker 2 on its parent.
  EXPECT_EQ(deep->GetComponentInParents<Marker>()->id, 3);
}

TEST(SceneObject, SceneLookupsByNameAndTypeSeeOnlyActiveObjects) {
  Engine e;
  SceneObject* a = e.CreateObject("DataController");
  SceneObject* b = e.CreateObject("DataController");
  a->AddComponent<Marker>()->id = 10;
  b->AddComponent<Marker>()->id = 20;
  EXPECT_EQ(e.FindObject("DataController"), a);
  EXPECT_EQ(e.FindObject("datacontroller"), nullptr);  // exact, case-sensitive
  a->SetActive(false);
  EXPECT_EQ(e.FindObject("DataController"), b);
  EXPECT_EQ(e.FindFirst<Marker>()->id, 20);
  // Reactivation gives the object back its old place in the search order, ahead of b.
  a->SetActive(true);
  EXPECT_EQ(e.FindFirst<Marker>()->id, 10);  // creation order
  e.Destroy(a);
  // Marked objects are still found until the destruction point.
  EXPECT_EQ(e.FindAll<Marker>().size(), 2u);
  e.Step();
  EXPECT_EQ(e.FindAll<Marker>().size(), 1u);
}

TEST(SceneObject, HandlesReadAbsentAfterDestruction) {
  Engine e;
  SceneObject* o = e.CreateObject("Ball");
  Marker* m = o->AddComponent<Marker>();
  Handle<SceneObject> ho(o);
  Handle<Marker> hm(m);
  e.Destroy(o);
  EXPECT_TRUE(ho);  // still readable until the end of the frame
  EXPECT_TRUE(ho->IsMarkedForDestruction());
  e.Step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hm);
  // Following a dead handle throws instead of handing out a dangling pointer.
  EXPECT_THROW(ho->Name(), NullReference);
}

TEST(SceneObject, FollowingAnAbsentReferenceNamesItAndThePlaceOfTheCall) {
  Engine e;
  Handle<SceneObject> ball(e.CreateObject("Ball"));
  e.Destroy(ball.Get());
  e.Step();
  const std::string message = NullReference::MESSAGE;

  // The reference's name, then this file and the line of the call (not a line inside Deref).
  const unsigned handleLine = SourceLocation::current().line() + 1;
  std::string what = FailureOf([&] { Deref(ball, "ballRef").SetActive(false); });
  // The text after the comma is left out of the comparison, so only this prefix has to match.
  std::string want = message + ": ballRef (SceneObjectTest.cpp:" + std::to_string(handleLine) + ", ";
  EXPECT_EQ(what.rfind(want, 0), 0u) << what;

  // Without a name, the place alone.
  SceneObject* none = nullptr;
  const unsigned pointerLine = SourceLocation::current().line() + 1;
  what = FailureOf([&] { Deref(none).SetActive(false); });
  want = message + " (SceneObjectTest.cpp:" + std::to_string(pointerLine) + ", ";
  EXPECT_EQ(what.rfind(want, 0), 0u) << what;
}

TEST(SceneObject, CannotParentUnderItsOwnDescendant) {
  Engine e;
  e.GetLog().SetCapture(true);
  SceneObject* a = e.CreateObject("A");
  SceneObject* b = e.CreateObject("B", a);
  // The refused call changes nothing: a stays a root, b stays its child, and the log says why.
  a->SetParent(b);
  EXPECT_TRUE(a->IsRoot());
  EXPECT_EQ(b->Parent(), a);
  EXPECT_TRUE(e.GetLog().Contains("own descendant"));
}

TEST(SceneObject, TheHierarchyVersionMovesWithEveryChangeAHierarchyWalkCanSee) {
  Engine e;
  SceneObject* root = e.CreateObject("Root");
  SceneObject* a = e.CreateObject("A", root);
  SceneObject* b = e.CreateObject("B", root);
  Marker* m = a->AddComponent<Marker>();
  SceneObject* doomed = e.CreateObject("Doomed", b);
  // This marker sits on b and not on the doomed object, so it survives that object's destruction
  // and can be destroyed in a row of its own.
  Marker* doomedMark = b->AddComponent<Marker>();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool seen;
  };
  // The order of the rows matters: a can be switched off unseen only while root is inactive, and
  // switching it on again counts only because root came back first. The destroy rows include a
  // Step, since the removal itself happens there.
  const Case cases[] = {
      {"make an object", [&] { e.CreateObject("C", b); }, true},
      {"add a component", [&] { b->AddComponent<OtherMarker>(); }, true},
      {"deactivate a parent", [&] { root->SetActive(false); }, true},
      // Already out of the active part of the hierarchy: no walk sees a difference.
      {"deactivate a child of it", [&] { a->SetActive(false); }, false},
      {"activate the parent again", [&] { root->SetActive(true); }, true},
      {"activate the child again", [&] { a->SetActive(true); }, true},
      {"re-parent", [&] { a->SetParent(b); }, true},
      {"destroy an object", [&] { e.Destroy(doomed), e.Step(); }, true},
      {"destroy a component", [&] { e.Destroy(doomedMark), e.Step(); }, true},
      {"move and rename",
       [&] {
         a->SetLocalPosition({1, 2, 3}), a->SetName("A2");
       },
       false},
      {"switch a component off", [&] { m->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    uint64_t before = e.HierarchyVersion();
    c.change();
    // Only a difference is asked for, so a single change may move the version by more than one.
    EXPECT_EQ(e.HierarchyVersion() != before, c.seen) << c.what;
  }
}
