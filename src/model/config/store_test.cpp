/*
 * Checks the layered store, its language views and the panics it raises. The first tests build the
 * same five-layer stack, where layer 0 is the bottom and layer 4 is empty and writable, and follow
 * which layer answers a read or takes a write. The others build small stacks for immutable layers,
 * mistyped values and redacted printing. Steps within a test build on one another, since clones
 * and views write into shared layers.
 */
#include "model/config/store.h"

#include <gtest/gtest.h>

#include "model/config/errors.h"
#include "model/errors/crash_text_test_support.h"
#include "model/errors/panic.h"
#include "model/test_generation.h"
#include "pretty/pretty.h"

namespace kelvatrix::model::config {
namespace {

using testing::CrashText;

// Fills the table directly and leaves the layer mutable; a caller that wants it fixed calls
// SetImmutable afterwards.
std::shared_ptr<MapStore> LayerOf(std::map<std::string, Value> entries) {
  auto l = NewMapStore();
  l->Entries = std::move(entries);
  return l;
}

// defaults, a language layer, the settings file, the command line, an operation layer.
std::shared_ptr<HierarchicalStore> FiveLayers() {
  auto s = std::make_shared<HierarchicalStore>();
  s->PushLayer(LayerOf({{"TestGeneration.TimeoutInSeconds", uint64_t{60}},
                        {"[java].TestGeneration.AllowReflectionForFields", true},
                        {"Code.SourceCharsetArgument", std::string("UTF-8")}}));
  s->PushLayer(LayerOf({{"[golang].Code.SourcePath", std::string("go/src")},
                        {"[java].Code.SourcePath", std::string("src/main/java")}}));
  s->PushLayer(LayerOf({{"TestGeneration.TimeoutInSeconds", uint64_t{30}},
                        {"TestGeneration.AllowReflectionForFields", false}}));
  auto cli = LayerOf({{"TestGeneration.SolverTimeoutInSeconds", uint64_t{5}}});
  cli->SetImmutable();
  s->PushLayer(cli);
  // Set writes to the top layer, so without this empty one a write to the store would hit the
  // immutable layer below and panic.
  s->Push();
  return s;
}

TEST(ConfigStoreTest, LayeredReadsThroughLanguageViews) {
  auto store = FiveLayers();
  LanguageStore golang("golang", store), java("java", store);

  // Layer 2 holds 30 and is asked before layer 0 with its 60.
  EXPECT_EQ(store->UInt("TestGeneration.TimeoutInSeconds"), 30u);
  EXPECT_EQ(golang.UInt("TestGeneration.TimeoutInSeconds"), 30u);
  EXPECT_EQ(store->UInt("TestGeneration.SolverTimeoutInSeconds"), 5u);
  EXPECT_EQ(java.String("Code.SourceCharsetArgument"), "UTF-8");
  // A plain key in a higher layer wins over a language key in a lower one.
  EXPECT_FALSE(java.Bool("TestGeneration.AllowReflectionForFields"));
  // Found is true here, so the false above is a stored value and not the default for an absent
  // key.
  EXPECT_TRUE(java.GetIfExists("TestGeneration.AllowReflectionForFields").found);
  EXPECT_EQ(golang.String("Code.SourcePath"), "go/src");
  EXPECT_EQ(java.String("Code.SourcePath"), "src/main/java");
  // The store itself does not add a language, so the two bracketed keys do not match.
  EXPECT_EQ(store->String("Code.SourcePath"), "");
  // Absent keys.
  EXPECT_FALSE(store->GetIfExists("LLM.Model").found);
  EXPECT_FALSE(golang.Bool("Editor.DisableOnSave"));
  EXPECT_EQ(java.String("LLM.Model"), "");
  EXPECT_EQ(java.UInt("TestGeneration.MemoryLimit"), 0u);
  // The absent key gives the zero value of the type, which is TestFilePolicyNew, along with false.
  EXPECT_EQ((GetIfExists<TestFilePolicy>(java, "TestGeneration.TestFilePolicy")),
            (std::pair<TestFilePolicy, bool>{TestFilePolicyNew, false}));

  // Within one layer the language key wins.
  store->Set("TestGeneration.AllowReflectionForFields", false);
  // The top layer now holds both keys: java finds its own key with true, golang falls to the plain
  // false.
  store->Set("[java].TestGeneration.AllowReflectionForFields", true);
  EXPECT_TRUE(java.Bool("TestGeneration.AllowReflectionForFields"));
  EXPECT_FALSE(golang.Bool("TestGeneration.AllowReflectionForFields"));

  // Writes through a view go to the language key of the top layer.
  java.Set("TestGeneration.TimeoutInSeconds", uint64_t{90});
  EXPECT_EQ(java.UInt("TestGeneration.TimeoutInSeconds"), 90u);
  EXPECT_EQ(golang.UInt("TestGeneration.TimeoutInSeconds"), 30u);
  EXPECT_EQ(store->UInt("TestGeneration.TimeoutInSeconds"), 30u);
  EXPECT_TRUE(store->Layer(4)->GetIfExists("[java].TestGeneration.TimeoutInSeconds").found);
}

TEST(ConfigStoreTest, ClonesShareLayers) {
  auto store = FiveLayers();
  StoreRef clone = store->Clone();
  clone->Set("LLM.Model", std::string("m"));
  EXPECT_EQ(store->String("LLM.Model"), "m");  // the top layer is shared
  clone->Push();
  EXPECT_EQ(store->LayerCount(), 5u);
  EXPECT_EQ(clone->LayerCount(), 6u);

  // CloneStore puts a sixth layer on the derived store; "other" lands there and hides the shared
  // "m" from layer 4.
  StoreRef derived = CloneStore(*store);
  derived->Set("LLM.Model", std::string("other"));
  EXPECT_EQ(store->String("LLM.Model"), "m");
  EXPECT_EQ(derived->String("LLM.Model"), "other");
  EXPECT_EQ(store->LayerCount(), 5u);

  LanguageStore view("java", store);
  // A push through the view reaches the wrapped store, but the view's clone wraps a separate list,
  // so the next push gives 7 against 6.
  view.Push();
  EXPECT_EQ(store->LayerCount(), 6u);
  StoreRef viewClone = view.Clone();
  viewClone->Push();
  EXPECT_EQ(store->LayerCount(), 6u);
  EXPECT_EQ(viewClone->LayerCount(), 7u);
}

TEST(ConfigStoreTest, ImmutableLayers) {
  auto store = std::make_shared<HierarchicalStore>();
  EXPECT_EQ(CrashText([&] { store->Set("PathOffset", std::string("x")); }),
            "hierarchical configuration store does not have layers");

  auto layer = LayerOf({{"PathOffset", std::string("a/")}});
  layer->SetImmutable();
  store->PushLayer(layer);
  EXPECT_EQ(CrashText([&] { store->Set("PathOffset", std::string("b/")); }),
            "layer cannot be changed because it is immutable");
  // The key is present and would be left as it is, yet the immutable mark is checked first.
  EXPECT_EQ(CrashText([&] { layer->SetIfNotExists("PathOffset", std::string("b/")); }),
            "layer cannot be changed because it is immutable");
  // The panic must carry the error itself, not just its text, so that a caller can compare it.
  try {
    layer->Set("LLM.Model", std::string("m"));
  } catch (const Panic& p) {
    const Error* e = p.Value().As<Error>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*e, ErrLayerIsImmutable);
  }
  LanguageStore view("golang", store);
  EXPECT_EQ(CrashText([&] { view.Set("LLM.Model", std::string("m")); }),
            "layer cannot be changed because it is immutable");

  LayerRef copy = layer->Clone();
  copy->Set("LLM.Model", std::string("m"));
  // The clone is writable and has its own table: it grows to 2 entries while the source keeps 1.
  EXPECT_EQ(copy->Map().size(), 2u);
  EXPECT_EQ(layer->Map().size(), 1u);

  store->Push();
  store->Set("PathOffset", std::string("b/"));
  EXPECT_EQ(store->String("PathOffset"), "b/");
  // Layer 1 is the one just pushed; it already holds "b/", so "c/" is dropped.
  store->Layer(1)->SetIfNotExists("PathOffset", std::string("c/"));
  EXPECT_EQ(store->String("PathOffset"), "b/");
}

TEST(ConfigStoreTest, TypedReadOfAnotherTypeCrashes) {
  HierarchicalStore store;
  // 60.0 is stored as a double, and a typed read does not convert it to an integer or a string.
  store.PushLayer(LayerOf({{"TestGeneration.TimeoutInSeconds", 60.0}, {"TestGeneration.TestFilePolicy", uint32_t{1}}}));
  EXPECT_EQ(CrashText([&] { store.UInt("TestGeneration.TimeoutInSeconds"); }),
            "value for key \"TestGeneration.TimeoutInSeconds\" is not of type uint64");
  EXPECT_EQ(CrashText([&] { store.String("TestGeneration.TimeoutInSeconds"); }),
            "value for key \"TestGeneration.TimeoutInSeconds\" is not of type string");
  // Same representation, different type.
  EXPECT_EQ(CrashText([&] { GetIfExists<TestFilePolicy>(store, "TestGeneration.TestFilePolicy"); }),
            "value for key \"TestGeneration.TestFilePolicy\" is not of type model.TestFilePolicy");
  EXPECT_EQ(CrashText([&] { store.Layer(3); }), "configuration layer index 3 out of range [0:1]");
}

TEST(ConfigStoreTest, SecretsArePrintedRedacted) {
  auto layer = LayerOf({{"LLM.Provider.Token", std::string("sk-secret")},
                        {"LLM.Provider.URL", std::string("https://llm.test")}});
  std::string source = pretty::Sprintf("%# v", *layer);
  EXPECT_EQ(source.find("sk-secret"), std::string::npos) << source;
  EXPECT_NE(source.find("[REDACTED]"), std::string::npos) << source;
  // A key that names no secret keeps its value, so redaction works entry by entry.
  EXPECT_NE(source.find("https://llm.test"), std::string::npos) << source;
  std::string plain = pretty::Sprintf("%v", *layer);
  EXPECT_EQ(plain.find("sk-secret"), std::string::npos) << plain;
  // The layer as error data.
  Error err = NewInternalError(ErrCannotParseValue, *layer);
  EXPECT_EQ(pretty::Sprintf("%# v", err).find("sk-secret"), std::string::npos);
  EXPECT_TRUE(IsSensitiveKey("Repository.Password"));
  EXPECT_FALSE(IsSensitiveKey("LLM.Provider.URL"));
}

}  // namespace
}  // namespace kelvatrix::model::config
