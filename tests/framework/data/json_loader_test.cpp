// The streaming JSON loader against the tree loader: the same objects for every text, or the
// same failure; the texts it leaves to the tree loader still read as the tree gives them.
#include "data/json_loader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "data/data.h"
#include "data/data_json.h"
#include "data_fuzz_entry.h"

namespace {

// Hands the text's bytes to the fuzz entry, which judges whether the streaming and tree loaders
// agree on it.
bool Agree(const std::string& text) {
  return ybc::fuzz::JsonLoadersAgree(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Loads into a fresh TYBCData. The static_cast holds because MakeObject<TYBCData, …> creates that
// type. The text is given as begin and end pointers, so no terminator is needed.
ybc::JsonLoad Load(const std::string& text) {
  auto holder = ybc::MakeObject<TYBCData, IYBCData>();
  return ybc::LoadJson(*static_cast<TYBCData*>(holder.Get()), text.data(), text.data() + text.size());
}

// Wraps inner in levels opening and closing strings, so Nested("[", "]", 2, "1") gives "[[1]]".
std::string Nested(const char* open, const char* close, int levels, const std::string& inner) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

struct LoaderCase {
  const char* Label;
  std::string Text;
  ybc::JsonLoad Expected;
};

TEST(JsonLoader, LoadsWhatTheTreeLoaderLoadsAndLeavesItTheRest) {
  using ybc::JsonLoad;
  // NeedsTree marks texts the streaming loader leaves to the tree loader: names repeated exactly
  // or differing only in case, and non-empty arrays directly inside the top array. With objects,
  // 257 levels load and 258 are TooDeep, but an empty innermost object still loads at 257. Under
  // one object, 256 array levels load and 257 do not. A lone scalar is Scalar even when text
  // follows it.
  const LoaderCase cases[] = {
      {"every kind of member",
       R"({"i":-3,"f":2.5,"s":"x\"y\u00e9","t":true,"o":{"a":1},"e":{},"n":null,"z":[],"u":18446744073709551615})",
       JsonLoad::Loaded},
      {"an object whose members are all null is still a child", R"({"o":{"a":null}})", JsonLoad::Loaded},
      {"arrays of objects and scalars", R"({"a":[{"x":1},{"x":2}],"t":["a",null,"c"],"e":[{},[]]})", JsonLoad::Loaded},
      {"arrays in arrays under a name", R"({"m":[[1,2],[3],[],[[4]]]})", JsonLoad::Loaded},
      {"the top array heads the chain", R"([{"a":1},2,null,{},[],{"b":[1,2]}])", JsonLoad::Loaded},
      {"comments", "{\"a\":1 /* c */, // d\n \"b\":2}", JsonLoad::Loaded},
      {"unicode names and values", "{\"\xE5\x90\x8D\":\"\xE5\x80\xBC\",\"\\ud83d\\ude00\":1}", JsonLoad::Loaded},
      {"names that differ in case", R"({"a":1,"A":2})", JsonLoad::NeedsTree},
      {"a name given twice", R"({"a":1,"a":null})", JsonLoad::NeedsTree},
      {"a name given twice, the first empty", R"({"a":[],"a":[1]})", JsonLoad::NeedsTree},
      {"a name given twice, an array second", R"({"a":1,"a":[]})", JsonLoad::NeedsTree},
      {"an array in the top array", R"([[1,2],3])", JsonLoad::NeedsTree},
      {"an empty array in the top array", R"([[],3])", JsonLoad::Loaded},
      {"not JSON", R"({"a":1,})", JsonLoad::NotJson},
      {"words in another case", R"({"a":True})", JsonLoad::NotJson},
      {"deepest objects that load", Nested("{\"a\":", "}", 257, "1"), JsonLoad::Loaded},
      {"objects one level too deep", Nested("{\"a\":", "}", 258, "1"), JsonLoad::TooDeep},
      {"an empty object deeper than that still loads", Nested("{\"a\":", "}", 257, "{}"), JsonLoad::Loaded},
      {"deepest arrays that load", "{\"a\":" + Nested("[", "]", 256, "1") + "}", JsonLoad::Loaded},
      {"arrays one level too deep", "{\"a\":" + Nested("[", "]", 257, "1") + "}", JsonLoad::TooDeep},
      {"a number alone", "1", JsonLoad::Scalar},
      {"a number and then text", "\r1p\n{", JsonLoad::Scalar},
      {"a null alone", " null ", JsonLoad::Scalar},
      {"a string alone", R"("s")", JsonLoad::Scalar},
      {"a word alone after a comment", "/* c */ true", JsonLoad::Scalar},
  };
  // Each case must give its expected outcome and also agree with the tree loader. The failure
  // message is cut to 200 characters because the nested texts run to thousands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Load(c.Text), c.Expected);
    EXPECT_TRUE(Agree(c.Text)) << c.Text.substr(0, 200);
  }
}

TEST(JsonLoader, TheReaderRefusesAScalarAndKeepsNothing) {
  for (const char* text : {"1", " \"s\" ", "null", "/* c */ false", "\r1p\n"}) {
    SCOPED_TRACE(text);
    auto holder = ybc::MakeObject<TYBCData, IYBCData>();
    auto& target = *static_cast<TYBCData*>(holder.Get());
    // The old value is set first, so a count of zero shows that a refused scalar empties the
    // target instead of leaving it as it was.
    target.Slot(u"old").SetInt64(1);
    EXPECT_FALSE(ybc::ReadJson(target, QString::fromUtf8(text)));
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(target.Next(), nullptr);
  }
}

// Random documents of every shape the rules tell apart: nesting of both kinds, empty
// containers, nulls, names that repeat in any case, all kinds of scalars.
class TRandomJson {
 public:
  // The generator is seeded, so every run produces the same documents.
  explicit TRandomJson(uint32_t seed) : FRandom(seed) {}

  // A quarter of the documents are a top-level array, and the rest are objects.
  std::string Document() { return Pick(4) == 0 ? Array(0, true) : Object(0); }

 private:
  // Returns a uniform value from 0 to n - 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

  std::string Name() {
    // The list holds pairs that differ only in case, and an empty name. Names are drawn with
    // repeats, so duplicate and case-clash members come up often.
    static const char* const kNames[] = {"a", "A", "b", "name", "NAME", "\xE5\x90\x8D", "x_y", ""};
    return std::string("\"") + kNames[Pick(8)] + "\"";
  }

  // Eight kinds of scalar: null, either boolean, small integers, the largest unsigned 64-bit
  // value, floats with an exponent from -10 to 9, and empty, escaped and numeric strings.
  std::string Scalar() {
    switch (Pick(8)) {
      case 0:
        return "null";
      case 1:
        return Pick(2) ? "true" : "false";
      case 2:
        return std::to_string(Pick(2000) - 1000);
      case 3:
        return "18446744073709551615";
      case 4:
        return "2.5e" + std::to_string(Pick(20) - 10);
      case 5:
        return "\"\"";
      case 6:
        return "\"t\\u00e9xt\"";
      default:
        return "\"" + std::to_string(Pick(100)) + "\"";
    }
  }

  std::string Value(int depth) {
    // Above depth 5 only scalars are drawn, which bounds nesting to a handful of levels. Otherwise
    // a value is an object with chance 1/5, an array with 1/5 and a scalar with 3/5.
    const int kind = depth > 5 ? 2 : Pick(5);
    if (kind == 0) return Object(depth + 1);
    if (kind == 1) return Array(depth + 1, false);
    return Scalar();
  }

  std::string Object(int depth) {
    std::string text = "{";
    const int members = Pick(5);
    // Objects get zero to four members, which may share a name.
    for (int i = 0; i < members; ++i) text += (i ? "," : "") + Name() + ":" + Value(depth);
    return text + "}";
  }

  std::string Array(int depth, bool top) {
    std::string text = "[";
    const int elements = Pick(5);
    // Only in the top array, an element is an empty array one time in three. That exercises the
    // rule that empty inner arrays load while other arrays there need the tree loader.
    for (int i = 0; i < elements; ++i) text += std::string(i ? "," : "") + (top && Pick(3) == 0 ? "[]" : Value(depth));
    return text + "]";
  }

  std::mt19937 FRandom;
};

TEST(JsonLoader, AgreesWithTheTreeLoaderOnRandomDocuments) {
  TRandomJson random(20240611);
  int loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = random.Document();
    // ASSERT stops at the first disagreement and prints the whole document that caused it.
    ASSERT_TRUE(Agree(text)) << text;
    if (Load(text) == ybc::JsonLoad::Loaded) ++loaded;
  }
  // Most texts are loaded by the streaming loader itself.
  EXPECT_GT(loaded, 1500);
}

}  // namespace
