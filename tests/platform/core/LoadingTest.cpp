// Scene files: building, prefabs with overrides, references, and errors that name file, path and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Behaviour.h"
#include "platform/core/Binding.h"
#include "platform/core/SceneBuilder.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Writes small scene and prefab files into a temporary directory, loads them through a test
// engine, and checks either the objects built or the error text. Files owns the directory and
// gives out a Catalogue over it, TestEngine takes that catalogue, and loadNow builds the named
// scene, filling Holder components by the names their reflect function lists. Each test declares
// its Files before its engine, so the directory is removed only after the engine is gone. Counts
// raised by Holder's Hit show which object a binding really reached.
enum class Mood { Calm, Angry };
}  // namespace
// A specialisation has to stand in the namespace of its template, so the unnamed namespace is
// closed around it and opened again below. The names are what a file may write for the value, and
// the error for any other word lists them in this order.
template <>
struct EnumNames<Mood> {
  static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "calm"}, {Mood::Angry, "angry"}};
};
namespace {

// A plain record read as an element of a list. Keys that a file leaves out keep the initial values
// here, so {"LevelText":"2"} gives UnLocked 0 and IsInteractable false, while a key not listed in
// reflect is an error.
struct Entry {
  std::string LevelText;
  int UnLocked = 0;
  bool IsInteractable = false;
  template <class R>
  static void reflect(R& r) {
    r.field("LevelText", &Entry::LevelText);
    r.field("UnLocked", &Entry::UnLocked);
    r.field("IsInteractable", &Entry::IsInteractable);
  }
};

// Has a field of each kind the loader is tested on: numbers, text, a vector, an enumeration,
// references to an object, a component and a prefab, a list of records, and bindings.
class Holder : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  std::string text;
  Vec3 offset{0.0f};
  Handle<GameObject> target;
  Handle<Holder> peer;
  std::vector<Entry> LevelList;
  std::vector<Binding> onPress;
  Handle<GameObject> prefab;
  Mood mood = Mood::Calm;
  // The effect can be counted, so a test can tell whether a binding reached the original or its
  // copy.
  void Hit() { ++count; }
  template <class R>
  static void reflect(R& r) {
    // These strings are the keys accepted in scene files and in a prefab's overrides. A new member
    // has to be added here too, or a file that sets it fails with "unknown field".
    r.field("count", &Holder::count)
        .field("speed", &Holder::speed)
        .field("text", &Holder::text)
        .field("offset", &Holder::offset)
        .field("target", &Holder::target)
        .field("peer", &Holder::peer)
        .field("LevelList", &Holder::LevelList)
        .field("onPress", &Holder::onPress)
        .field("prefab", &Holder::prefab)
        .field("mood", &Holder::mood);
    r.op("Hit", &Holder::Hit);
  }
};

// A data directory for one test. The process id separates test processes running at once, and the
// static counter separates instances within a process, such as the one made for each case of the
// error table.
class Files {
 public:
  Files() : dir_(fs::temp_directory_path() / ("kb_load_" + std::to_string(::getpid()) + "_" + std::to_string(++n_))) {
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
  }
  ~Files() { fs::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load. Writing to an existing name replaces its content, which the test of changed files
  // depends on. The path must start with one of the two folders made in the constructor.
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / rel) << text;
  }
  Catalogue catalogue() const { return Catalogue(dir_); }

 private:
  static inline int n_ = 0;
  fs::path dir_;
};

struct Loading : ::testing::Test {
  // The type has to be registered before a scene is loaded, since a component of an unregistered
  // type is a load error.
  void SetUp() override { test::TestEngine::reg<Holder>("Holder"); }
};

// One scene covers the successful cases together. Ref's references name its parent and itself, and
// MyBag overrides one field of a component inside the prefab.
TEST_F(Loading, BuildsObjectsFieldsReferencesRecordsAndPrefabOverrides) {
  Files f;
  f.write("prefabs/Bag.json", R"({"name":"Bag","children":[{"name":"Rope","components":[{"type":"Holder","count":1,"target":"~"}]}]})");
  f.write("scenes/Gym.json", R"({
    "objects": [
      {"name":"Ring","tag":"Floor","position":[1,2,3],"children":[
        {"name":"Ref","components":[{"type":"Holder","count":3,"speed":1.5,"text":"hi","offset":[0,1,0],
          "target":"Ring","peer":"Ring/Ref#Holder","prefab":"@Bag","mood":"angry",
          "LevelList":[{"LevelText":"1","UnLocked":1,"IsInteractable":true},{"LevelText":"2"}],
          "onPress":[{"target":"Ring/Ref#Holder","op":"Hit"}]}]}
      ]},
      {"name":"MyBag","prefab":"Bag","active":false,"set":{"Rope#Holder":{"count":9}}}
    ]})");
  test::TestEngine t(f.catalogue());
  std::string err;
  ASSERT_TRUE(t.engine().loadNow("Gym", &err)) << err;
  Scene& s = t.scene();
  auto* h = s.findByPath("Ring/Ref")->getComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->target.get(), s.findByPath("Ring"));
  // A path with "#Holder" refers to the component, and here it leads back to the component that
  // holds the reference.
  EXPECT_EQ(h->peer.get(), h);
  EXPECT_EQ(h->mood, Mood::Angry);
  ASSERT_EQ(h->LevelList.size(), 2u);
  EXPECT_EQ(h->LevelList[0].UnLocked, 1);
  EXPECT_FALSE(h->LevelList[1].IsInteractable);
  // The file gave count 3, so a binding that found its target and its operation makes it 4.
  h->onPress[0].invoke();
  EXPECT_EQ(h->count, 4);
  GameObject* bag = s.findByPath("MyBag");
  EXPECT_FALSE(bag->activeSelf());
  auto* rope = s.findByPath("MyBag/Rope")->getComponent<Holder>();
  // The override's 9 replaces the prefab's 1. The target, which the override does not mention,
  // still comes from the prefab.
  EXPECT_EQ(rope->count, 9);
  EXPECT_EQ(rope->target.get(), bag);  // "~" is the prefab instance's root
  // "@Bag" refers to the prefab itself, a template that stands apart from the instance MyBag in
  // the scene.
  ASSERT_TRUE(h->prefab);
  EXPECT_TRUE(h->prefab->isTemplate());
  GameObject* copy = t.engine().instantiate(*h->prefab);
  // The template's "~" has to be mapped again for each copy: Rope must point at the new root,
  // neither at the template nor at MyBag.
  EXPECT_EQ(copy->child("Rope")->getComponent<Holder>()->target.get(), copy);
}

TEST_F(Loading, ErrorsNameFileObjectPathAndFieldAndKeepTheRunningScene) {
  // The body is a whole scene file, and expect is a part of the message, so text around it may
  // change without breaking a case. Where the fault lies in a child, the part includes the path,
  // as in "A/B: Nope" for B under A.
  struct Case {
    const char* body;
    const char* expect;
  } cases[] = {
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})", "A/B: Nope: unknown component type"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","cout":1}]}]})", "A: Holder.cout: unknown field"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","count":"x"}]}]})", "A: Holder.count: expected a number"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","target":"Missing/Path"}]}]})", "A: Holder.target: no object at path 'Missing/Path'"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","onPress":[{"target":"A","op":"Fly"}]}]}]})", "has no operation 'Fly'"},
      {R"({"objects":[{"name":"A","prefab":"Missing"}]})", "A: prefab: no prefab named 'Missing'"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","LevelList":[{"Level":"1"}]}]}]})", "Holder.LevelList: [0]: unknown field 'Level'"},
      {R"({"objects":[ {"name":"A"} )", "not valid JSON"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","mood":"sleepy"}]}]})", "Holder.mood: expected one of \"calm\", \"angry\""},
      // An object's own fields, and what a prefab instance may override.
      {R"({"objects":[{"name":"A","colour":"red"}]})", "A: colour: unknown object field"},
      {R"({"objects":[{"name":7}]})", "GameObject: name: expected a text"},
      {R"({"objects":[{"name":"A","tag":3}]})", "A: tag: expected a text"},
      {R"({"objects":[{"name":"A","active":"yes"}]})", "A: active: expected true or false"},
      {R"({"objects":[{"name":"A","children":{}}]})", "A: children: expected a list of objects"},
      {R"({"objects":[{"name":"A","components":[{"count":1}]}]})", "A: components: a component needs a \"type\""},
      {R"({"objects":[{"name":"A","set":{}}]})", "A: set: only a prefab instance can be overridden"},
      {R"({"objects":[{"name":"A","prefab":"Bag","set":{"Arm":{"tag":"x"}}}]})", "A: set.Arm: the prefab has no object 'Arm'"},
      {R"({"objects":[{"name":"A","prefab":"Bag","set":{"Strap":{"active":0}}}]})", "A/Strap: active: expected true or false"},
      // "type" names a component in its own entry; in an override it is just an unknown field.
      {R"({"objects":[{"name":"A","prefab":"Bag","set":{"#Holder":{"type":"Holder"}}}]})", "A: Holder.type: unknown field"},
  };
  for (const auto& c : cases) {
    Files f;
    // The prefab has a Holder on its root and one child, Strap. An override of "Arm" therefore
    // finds no object, while "Strap" and "#Holder" are found and fail on the field instead.
    f.write("prefabs/Bag.json", R"({"components":[{"type":"Holder"}],"children":[{"name":"Strap"}]})");
    f.write("scenes/Bad.json", c.body);
    f.write("scenes/Good.json", R"({"objects":[{"name":"Keep"}]})");
    test::TestEngine t(f.catalogue());
    // A scene must be running before the bad load, or there would be nothing to show that a
    // failure keeps it.
    ASSERT_TRUE(t.engine().loadNow("Good"));
    std::string err;
    EXPECT_FALSE(t.engine().loadNow("Bad", &err));
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err;
    EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
    EXPECT_EQ(t.scene().name(), "Good");
    EXPECT_NE(t.scene().findByPath("Keep"), nullptr);
  }
}

// Both faults are expected in the text of a single load, so loading must go on after the first one
// and collect the rest. Each message names the prefab's file, where the mistake is, but gives the
// path in the scene that uses it.
TEST_F(Loading, ErrorsInsideAPrefabInstanceNameTheInstancesObjectPath) {
  Files f;
  // The prefab's root has no name of its own: its instances are named by the scene.
  f.write("prefabs/Fighter.json", R"({"components":[{"type":"Holder","target":"Nowhere"}],
      "children":[{"name":"Fist","components":[{"type":"Holder","cout":1}]}]})");
  f.write("scenes/Bad.json", R"({"objects":[{"name":"Ring","children":[{"name":"Player","prefab":"Fighter"}]}]})");
  test::TestEngine t(f.catalogue());
  std::string err;
  EXPECT_FALSE(t.engine().loadNow("Bad", &err));
  EXPECT_NE(err.find("Fighter.json: Ring/Player/Fist: Holder.cout: unknown field"), std::string::npos) << err;
  EXPECT_NE(err.find("Fighter.json: Ring/Player: Holder.target: no object at path 'Nowhere'"), std::string::npos) << err;
  // GameObject is the name an unnamed object goes by in messages. It would turn up here if the
  // path were formed before the instance received the name Player.
  EXPECT_EQ(err.find("GameObject"), std::string::npos) << err;
}

// A restarted bout builds its scene again without reading text again; a file changed on disk is
// read again, so a designer's edit (or a broken one) is never hidden behind the kept document.
TEST_F(Loading, FilesAreParsedOnceUntilTheyChangeOnDisk) {
  Files f;
  f.write("prefabs/Bag.json", R"({"name":"Bag","components":[{"type":"Holder","count":1}]})");
  f.write("scenes/Gym.json", R"({"objects":[{"name":"MyBag","prefab":"Bag"}]})");
  test::TestEngine t(f.catalogue());
  // Looks the object up afresh at each call, because every successful load replaces the scene and
  // a pointer kept from before would dangle.
  auto count = [&] { return t.scene().findByPath("MyBag")->getComponent<Holder>()->count; };
  ASSERT_TRUE(t.engine().loadNow("Gym"));
  ASSERT_TRUE(t.engine().loadNow("Gym"));
  // Two loads of two files would be four parses if nothing were kept.
  EXPECT_EQ(t.engine().catalogue().parses(), 2u);  // the scene and its prefab, once each
  EXPECT_EQ(count(), 1);
  // 12 in place of 1 also makes the file a character longer, so the two texts differ in length
  // even if both writes fall within one tick of the file clock.
  f.write("prefabs/Bag.json", R"({"name":"Bag","components":[{"type":"Holder","count":12}]})");
  ASSERT_TRUE(t.engine().loadNow("Gym"));
  // Only the prefab is parsed again, taking the count from 2 to 3. The unchanged scene file still
  // comes from the kept documents, yet the new instance has the new value.
  EXPECT_EQ(t.engine().catalogue().parses(), 3u);
  EXPECT_EQ(count(), 12);
  f.write("prefabs/Bag.json", R"({"name":"Bag","components":[)");
  std::string err;
  EXPECT_FALSE(t.engine().loadNow("Gym", &err));
  EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
}

// A copy's references follow the copy where they point into the copied objects; others stand
// where the copy's scene has them, and stay empty in a copy that belongs to no scene (a replay's
// ghost). Plain values, enumerations among them, are copied as they are.
TEST_F(Loading, ACopyMapsReferencesOntoItselfAndLeavesWhatItCannotFollowEmpty) {
  // Ref points only at objects under Ring, so a copy of Ring can map its references onto itself.
  // Far points at objects outside itself, so a copy of Far cannot.
  Files f;
  f.write("prefabs/Bag.json", R"({"name":"Bag"})");
  f.write("scenes/Gym.json", R"({"objects":[
      {"name":"Ring","children":[{"name":"Ref","components":[{"type":"Holder","count":3,"mood":"angry",
        "target":"Ring","peer":"Ring/Ref#Holder","prefab":"@Bag","onPress":[{"target":"Ring/Ref#Holder","op":"Hit"}]}]}]},
      {"name":"Far","components":[{"type":"Holder","count":2,"target":"Ring","peer":"Ring/Ref#Holder"}]}]})");
  test::TestEngine t(f.catalogue());
  ASSERT_TRUE(t.engine().loadNow("Gym"));
  Scene& s = t.scene();
  GameObject* ring = s.findByPath("Ring");
  Holder* ref = s.findByPath("Ring/Ref")->getComponent<Holder>();

  // With a null scene the copy belongs to the returned pointer alone and has no scene in which to
  // look up outside references.
  std::unique_ptr<GameObject> ghost = SceneBuilder::copy(*ring, nullptr);
  Holder* h = ghost->child("Ref")->getComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->mood, Mood::Angry);
  EXPECT_EQ(h->target.get(), ghost.get());
  EXPECT_EQ(h->peer.get(), h);
  EXPECT_EQ(h->prefab.get(), ref->prefab.get());  // a named resource is the same one
  ASSERT_EQ(h->onPress.size(), 1u);
  // The copied binding must have moved to the ghost's own component: its count goes from 3 to 4,
  // and the original stays at 3.
  h->onPress[0].invoke();
  EXPECT_EQ(h->count, 4);
  EXPECT_EQ(ref->count, 3);

  const GameObject& far = *s.findByPath("Far");
  // Ring and Ref lie outside the copied object but inside the scene that receives the copy, so
  // both references keep their targets.
  GameObject* inScene = t.engine().instantiate(far);
  EXPECT_EQ(inScene->getComponent<Holder>()->target.get(), ring);
  EXPECT_EQ(inScene->getComponent<Holder>()->peer.get(), ref);
  // The same object copied without a scene keeps its count of 2 but loses both references. They
  // must read as null, so that a detached copy never reaches into the running scene.
  std::unique_ptr<GameObject> alone = SceneBuilder::copy(far, nullptr);
  EXPECT_EQ(alone->getComponent<Holder>()->count, 2);
  EXPECT_EQ(alone->getComponent<Holder>()->target.get(), nullptr);
  EXPECT_EQ(alone->getComponent<Holder>()->peer.get(), nullptr);
}

// Field values are set from the parsed documents once every object exists; a prefab's document
// stays whole until then even when the next prefab pushes it out of the kept documents.
TEST_F(Loading, PrefabsLargerThanTheKeptDocumentsStillSetTheirFields) {
  Files f;
  // Each prefab file is more than 1024 bytes over the limit by itself, so Big and Bigger can never
  // both fit among the kept documents.
  const std::string note(Catalogue::kParsedBytes + 1024, 'x');
  for (const char* name : {"Big", "Bigger"})
    f.write(std::string("prefabs/") + name + ".json", R"({"comment":")" + note + R"(","components":[{"type":"Holder","count":5,"text":"kept"}],
        "children":[{"name":"Part","components":[{"type":"Holder","target":"~"}]}]})");
  // Bag takes values from two documents, count and text from the prefab and speed from the scene's
  // override, so both must still be readable when fields are set.
  f.write("scenes/Gym.json", R"({"objects":[{"name":"Bag","prefab":"Big","set":{"#Holder":{"speed":2.5}}},
      {"name":"Other","prefab":"Bigger"}]})");
  test::TestEngine t(f.catalogue());
  // The second load starts from whatever the first left among the kept documents, and must give
  // the same result.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(t.engine().loadNow("Gym"));
    for (const char* path : {"Bag", "Other"}) {
      GameObject* bag = t.scene().findByPath(path);
      ASSERT_NE(bag, nullptr);
      const Holder* h = bag->getComponent<Holder>();
      EXPECT_EQ(h->count, 5) << path;
      EXPECT_EQ(h->text, "kept") << path;
      // Each Part must point at the root of its own instance, although both prefabs are built in
      // the same load.
      EXPECT_EQ(bag->child("Part")->getComponent<Holder>()->target.get(), bag) << path;
    }
    EXPECT_FLOAT_EQ(t.scene().findByPath("Bag")->getComponent<Holder>()->speed, 2.5f);
  }
}

// The first three names would lead to the existing Good.json if they were treated as parts of a
// path, so their failure shows that a name is matched as a whole.
TEST_F(Loading, SceneNamesAreOnlyLookedUpInTheCatalogue) {
  Files f;
  f.write("scenes/Good.json", R"({"objects":[]})");
  test::TestEngine t(f.catalogue());
  for (const char* name : {"../scenes/Good", "scenes/Good", "Good.json", "/etc/passwd"}) {
    std::string err;
    EXPECT_FALSE(t.engine().loadNow(name, &err)) << name;
  }
  // The plain name loads, so the failures above come from the names and not from the file. It also
  // shows that an empty list of objects is a valid scene.
  EXPECT_TRUE(t.engine().loadNow("Good"));
}

}  // namespace
}  // namespace kb
