/*
 * Checks that the engine's lists of components by kind follow what is attached, and that lookups
 * by kind and by type agree. A type becomes a kind by naming itself in ListedAs and calling
 * JoinKind in its constructor. Each component carries a tag, and a list is compared as one string
 * of tags, so that membership and order are tested together. After Destroy or LoadScene the tests
 * run a Step before they look at the result.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// A listed kind, a subclass found through it, and a subclass listed on its own as well.
struct Tracked : Component {
  using ListedAs = Tracked;
  // Runs for subclass objects as well, which is how they get into the Tracked list without doing
  // anything themselves.
  Tracked() { JoinKind<Tracked>(); }
  std::string tag;
};
// Inherits ListedAs from Tracked, so its kind is Tracked and the kind alone cannot tell it from
// other Tracked components.
struct PlainTracked : Tracked {};
struct OwnTracked : Tracked {
  using ListedAs = OwnTracked;
  // Runs after the base constructor, so the object belongs to both kinds.
  OwnTracked() { JoinKind<OwnTracked>(); }
};
struct Unlisted : Component {};

// T must be the kind the list was taken for, as the static_cast checks nothing. A space follows
// every tag, so the expected strings end in one.
template <class T>
std::string Tags(const std::vector<Component*>& list) {
  std::string out;
  for (Component* c : list) out += static_cast<T*>(c)->tag + " ";
  return out;
}

// kind must be 0, 1 or 2, for a Tracked, a PlainTracked or an OwnTracked; with another value there
// is no component to tag.
Tracked* Add(SceneObject* o, int kind, const std::string& tag) {
  Tracked* t = nullptr;
  if (kind == 0) t = o->AddComponent<Tracked>();
  if (kind == 1) t = o->AddComponent<PlainTracked>();
  if (kind == 2) t = o->AddComponent<OwnTracked>();
  t->tag = tag;
  return t;
}

}  // namespace

TEST(ComponentKind, ListsFollowAttachDestructionAndSceneLoadsInCreationOrder) {
  Engine e;
  std::vector<Tracked*> made;
  e.RegisterScene(0, [&](Engine& en) {
    SceneObject* a = en.CreateObject("A");
    SceneObject* b = en.CreateObject("B", a);
    // A braced list is evaluated from left to right, which fixes the creation order: a0, b2, a1.
    // The child's component sits between two of its parent's, so an order by hierarchy would show.
    made = {Add(a, 0, "a0"), Add(b, 2, "b2"), Add(a, 1, "a1")};
    a->AddComponent<Unlisted>();
  });
  SceneObject* keep = e.CreateObject("Keep");
  e.MakePersistent(keep);
  Add(keep, 2, "k2");
  e.Step();
  // Persistent first: it was attached before the scene was built.
  EXPECT_EQ(Tags<Tracked>(e.ComponentsOf<Tracked>()), "k2 a0 b2 a1 ");
  EXPECT_EQ(Tags<OwnTracked>(e.ComponentsOf<OwnTracked>()), "k2 b2 ");

  struct Case {
    const char* what;
    std::function<void()> act;
    const char* all;
    const char* own;
  };
  // The rows run in order on one engine, and each starts from what the row before it left. The
  // scene load also refills the vector of pointers with new components.
  std::vector<Case> cases = {
      {"destroying a component takes it off at the destruction point", [&] { e.Destroy(made[0]); },
       "k2 b2 a1 ", "k2 b2 "},
      {"destroying an object takes its subtree off", [&] { e.Destroy(&made[1]->Object()); }, "k2 a1 ", "k2 "},
      {"a component attached at run time goes to the end", [&] { made.push_back(Add(keep, 2, "k2b")); },
       "k2 a1 k2b ", "k2 k2b "},
      {"a scene load keeps only the persistent ones, then the new scene's", [&] { e.LoadScene(0); },
       "k2 k2b a0 b2 a1 ", "k2 k2b b2 "},
  };
  for (const Case& c : cases) {
    c.act();
    e.Step();
    EXPECT_EQ(Tags<Tracked>(e.ComponentsOf<Tracked>()), c.all) << c.what;
    EXPECT_EQ(Tags<OwnTracked>(e.ComponentsOf<OwnTracked>()), c.own) << c.what;
  }
}

TEST(ComponentKind, LookupsByKindAgreeWithLookupsByType) {
  Engine e;
  SceneObject* a = e.CreateObject("A");
  SceneObject* hidden = e.CreateObject("Hidden", a);
  Tracked* plain = Add(a, 1, "plain");
  Tracked* own = Add(a, 2, "own");
  Tracked* under = Add(hidden, 0, "under");
  // Inactive objects are left out unless asked for: the hierarchy lookup below finds three
  // components with true and two without, and FindAll skips this object's component.
  hidden->SetActive(false);

  // Listed kinds take the bit test, a subclass without its own list the cast: same answers.
  EXPECT_EQ(a->GetComponent<Tracked>(), plain);
  EXPECT_EQ(a->GetComponent<PlainTracked>(), plain);
  EXPECT_EQ(a->GetComponent<OwnTracked>(), own);
  EXPECT_EQ(a->GetComponent<Unlisted>(), nullptr);
  EXPECT_EQ(a->GetComponents<Tracked>().size(), 2u);
  EXPECT_EQ(a->GetComponentsInHierarchy<Tracked>(true).size(), 3u);
  EXPECT_EQ(a->GetComponentsInHierarchy<Tracked>().size(), 2u);
  EXPECT_EQ(e.FindAll<Tracked>(), (std::vector<Tracked*>{plain, own}));
  EXPECT_EQ(e.FindFirst<OwnTracked>(), own);
  EXPECT_TRUE(a->HasKind<OwnTracked>());
  // Belonging to a kind does not depend on being active.
  EXPECT_TRUE(hidden->HasKind<Tracked>());
  EXPECT_FALSE(hidden->HasKind<OwnTracked>());
  EXPECT_EQ(under->Kinds(), KindBit<Tracked>());
  EXPECT_EQ(own->Kinds(), KindBit<Tracked>() | KindBit<OwnTracked>());

  // The object forgets a kind once its last component of that kind is gone.
  e.Destroy(own);
  e.Step();
  EXPECT_FALSE(a->HasKind<OwnTracked>());
  EXPECT_EQ(a->GetComponent<OwnTracked>(), nullptr);
  EXPECT_EQ(a->GetComponent<Tracked>(), plain);
  EXPECT_EQ(e.FindFirst<OwnTracked>(), nullptr);
}
