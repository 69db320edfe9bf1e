// SetText: how the form is picked and how each reader fills the object.
#include <gtest/gtest.h>

#include "data_test_util.h"
#include "forwarding_data.h"

using namespace datatest;

namespace {

// "name=value" for every value of each record, records separated by " | ", children in braces.
std::string Dump(const DataPtr& head) {
  // Walks the chain from the head and lists each record's values by index as name:type=value, with
  // the type as its numeric code. A Data value recurses into its child's chain, so nested records
  // appear in braces, and records of one chain are joined by " | ".
  std::string out;
  bool first = true;
  for (const auto& record : Chain(head)) {
    if (!first) out += " | ";
    first = false;
    for (int32_t i = 0; i < Count(record.Get()); ++i) {
      if (i > 0) out += ",";
      const std::string name = Name(record.Get(), i);
      int32_t type = 0;
      ybc::Check(record->GetValueTypeAt(i, &type));
      out += name + ":" + std::to_string(type) + "=";
      if (type == YBC_VALUE_DATA)
        out += "{" + Dump(Child(record.Get(), name)) + "}";
      else
        out += Str(record.Get(), name);
    }
  }
  return out;
}

// One SetText input, the form it must be detected as, and the Dump expected afterwards. An empty
// dump means no value was stored.
struct ReadCase {
  const char* label;
  std::string text;
  int32_t format;
  std::string dump;
};

TEST(DataReaders, FormIsPickedAndValuesAreLoaded) {
  // Floats turned to text use the locale's separator, so those expectations splice in Sep(). In
  // the first row, null and the empty array store nothing and the empty object reads as an empty
  // string. The value one past the signed 64-bit range is kept as a float printed in 15 digits. In
  // "names keep their text order", B matches b ignoring case, so it replaces b's value in place
  // and keeps the first spelling. In "list text: records 2..n in reverse", the expected record
  // order is 1, 3, 2.
  const std::vector<ReadCase> cases = {
      {"json object of every kind",
       R"({"i":-3,"f":2.5,"s":"x\"y\u00e9","t":true,"o":{"a":1},"e":{},"n":null,"z":[],"u":18446744073709551615})",
       YBC_FORMAT_JSON,
       "i:3=-3,f:2=2" + Sep() + "5,s:5=x\"y\xC3\xA9,t:1=True,o:4={a:3=1},e:5=,u:2=1" + Sep() + "84467440737096e+19"},
      {"json array of objects", R"([{"a":1},{"a":2},{"a":3}])", YBC_FORMAT_JSON, "a:3=1 | a:3=2 | a:3=3"},
      {"json array of scalars at the top stores nothing", R"([1,2,3])", YBC_FORMAT_JSON, " |  | "},
      {"array member of scalars", R"({"tags":["x","y","z"]})", YBC_FORMAT_JSON,
       "tags:4={tags:5=x | tags:5=y | tags:5=z}"},
      {"nested arrays chain under the same name", R"({"m":[[1,2],[3]]})", YBC_FORMAT_JSON,
       "m:4={m:4={m:3=1 | m:3=2} | m:4={m:3=3}}"},
      {"lenient literals and comments", "{\"a\":True, /* c */ \"b\":FALSE,\"c\":NULL,\"d\":\"True\"}", YBC_FORMAT_JSON,
       "a:1=True,b:1=False,d:5=True"},
      {"names keep their text order", R"({"b":1,"a":2,"B":3})", YBC_FORMAT_JSON, "b:3=3,a:3=2"},
      {"leading blank defeats json", R"( {"a":1})", YBC_FORMAT_RAW, ""},
      {"broken json falls through to list text", "{a=[1]", YBC_FORMAT_LIST, "{a:5=1"},
      {"broken json stays raw", "{\"a\":", YBC_FORMAT_RAW, ""},
      {"xml wrapped values", "<XML>\r\n    <a>1</a>\r\n    <b>x &amp; y</b>\r\n</XML>", YBC_FORMAT_XML,
       "a:5=1,b:5=x & y"},
      {"xml single text element keeps its name", "<a>1</a>", YBC_FORMAT_XML, "a:5=1"},
      {"xml repeated elements chain",
       "<?xml version=\"1.0\"?><r><update><version>1.1</version></update><update><version>1.2</version></update></r>",
       YBC_FORMAT_XML, "update:4={version:5=1.1 | version:5=1.2}"},
      {"xml attributes, empty and mixed elements", "<r id=\"7\"><e/><m k=\"v\">text<x>1</x></m></r>", YBC_FORMAT_XML,
       "id:5=7,e:5=,m:4={k:5=v,x:5=1,#text:5=text}"},
      {"xml written chain comes back under Item",
       "<XML><Item><a>1</a><b>2</b></Item><Item><a>3</a><b>4</b></Item></XML>", YBC_FORMAT_XML,
       "Item:4={a:5=1,b:5=2 | a:5=3,b:5=4}"},
      {"broken xml stays raw", "<a><b></a>", YBC_FORMAT_RAW, ""},
      {"list text: records 2..n in reverse", "p=[1]\r\np=[2]\r\np=[3]", YBC_FORMAT_LIST, "p:5=1 | p:5=3 | p:5=2"},
      {"list text: any separator, no trimming, missing bracket", "a=[1];b=[2]x c =[ 3 \r\nd=[", YBC_FORMAT_LIST,
       "a:5=1,b:5=2, c :5= 3  | d:5="},
      {"list text: empty name after the first pair", "a=[1],=[2]", YBC_FORMAT_LIST, "a:5=1,:5=2"},
      {"list text: LF alone does not end a line", "a=[1]\nb=[2]", YBC_FORMAT_LIST, "a:5=1,b:5=2"},
      {"list text: lines without a name are ignored", "=[0]\r\nnoise\r\nk=[v]", YBC_FORMAT_LIST, "k:5=v"},
      {"plain text", "hello\r\nworld", YBC_FORMAT_RAW, ""},
      {"empty text", "", YBC_FORMAT_RAW, ""},
  };
  // A raw result must echo the input unchanged through GetFormattedText, so text no reader accepts
  // is kept as it was given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DataPtr d = ybc::CreateData();
    SetText(d.Get(), c.text);
    EXPECT_EQ(Format(d.Get()), c.format);
    EXPECT_EQ(Dump(d), c.dump);
    if (c.format == YBC_FORMAT_RAW) {
      EXPECT_EQ(Formatted(d.Get()), c.text);
    }
  }
}

// The second SetText drops both the first call's values and the chain the list text built, so only
// b remains and no " | " follows.
TEST(DataReaders, SetTextReplacesValuesAndChain) {
  DataPtr d = ybc::CreateData();
  SetText(d.Get(), "a=[1]\r\na=[2]");
  SetText(d.Get(), R"({"b":1})");
  EXPECT_EQ(Dump(d), "b:3=1");
}

// Only the object SetText is called on takes the detected form. Child records built by the XML
// reader report JSON, the same form a new object reports, while every record of a list-text chain
// reports LIST.
TEST(DataReaders, OnlyTheReadObjectTakesTheTextForm) {
  DataPtr d = ybc::CreateData();
  SetText(d.Get(), "<r><c><x>1</x></c><c><x>2</x></c></r>");
  EXPECT_EQ(Format(d.Get()), YBC_FORMAT_XML);
  for (const auto& record : Chain(Child(d.Get(), "c"))) EXPECT_EQ(Format(record.Get()), YBC_FORMAT_JSON);
  SetText(d.Get(), "a=[1]\r\na=[2]\r\na=[3]");
  for (const auto& record : Chain(d)) EXPECT_EQ(Format(record.Get()), YBC_FORMAT_LIST);
}

// Each text nests 5000 levels of arrays, objects or elements. The whole object must fall back to
// raw text with no values and no next record, not a partly loaded tree.
TEST(DataReaders, TextNestedTooDeeplyIsKeptRaw) {
  struct Nest {
    std::string open, inner, close;
  };
  for (const auto& nest : {Nest{"[", "1", "]"}, Nest{"{\"a\":", "1", "}"}, Nest{"<a>", "x", "</a>"}}) {
    SCOPED_TRACE(nest.open);
    std::string text;
    for (int i = 0; i < 5000; ++i) text += nest.open;
    text += nest.inner;
    for (int i = 0; i < 5000; ++i) text += nest.close;
    DataPtr d = ybc::CreateData();
    SetText(d.Get(), text);
    EXPECT_EQ(Format(d.Get()), YBC_FORMAT_RAW);
    EXPECT_EQ(Count(d.Get()), 0);
    EXPECT_FALSE(Next(d.Get()));
    EXPECT_EQ(Formatted(d.Get()), text);
  }
  // Nesting within the limit loads.
  std::string text;
  // 100 nested objects is within the limit and loads as JSON, with a Data value under a.
  for (int i = 0; i < 100; ++i) text += "{\"a\":";
  text += "1" + std::string(100, '}');
  DataPtr d = ybc::CreateData();
  SetText(d.Get(), text);
  EXPECT_EQ(Format(d.Get()), YBC_FORMAT_JSON);
  EXPECT_EQ(Type(d.Get(), "a"), YBC_VALUE_DATA);
}

// GetText output in JSON and in XML must read back through SetText with the same detected form. It
// must also keep the integer, the boolean, and a child string holding characters that XML must
// escape.
TEST(DataReaders, WrittenTextsReadBack) {
  DataPtr child = ybc::CreateData();
  ybc::Check(child->SetString(B("d"), B("x & <y>")));
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("a"), 1));
  ybc::Check(d->SetBoolean(B("t"), YBC_TRUE));
  ybc::Check(d->SetData(B("c"), child.Get()));
  for (int32_t format : {YBC_FORMAT_JSON, YBC_FORMAT_XML}) {
    SCOPED_TRACE(format);
    ybc::Check(d->SetFormat(format));
    DataPtr back = ybc::CreateData();
    SetText(back.Get(), Text(d.Get()));
    EXPECT_EQ(Format(back.Get()), format);
    EXPECT_EQ(Int(back.Get(), "a"), 1);
    EXPECT_TRUE(Bool(back.Get(), "t"));
    EXPECT_EQ(Str(Child(back.Get(), "c").Get(), "d"), "x & <y>");
  }
}

TEST(DataReaders, ChainsThroughTheInterfaceSplice) {
  // InsertNext walks and links records it can reach only through the interface.
  DataPtr a = ybc::CreateData();
  DataPtr c = ybc::CreateData();
  // b is wrapped so the data object can reach b and its next d only through the IYBCData
  // interface. InsertNext must still splice the pair between a and c, giving 1, 2, 4, 3.
  DataPtr b = ForwardingData::Wrap(ybc::CreateData());
  DataPtr d = ybc::CreateData();
  ybc::Check(a->SetInt64(B("n"), 1));
  ybc::Check(b->SetInt64(B("n"), 2));
  ybc::Check(c->SetInt64(B("n"), 3));
  ybc::Check(d->SetInt64(B("n"), 4));
  ybc::Check(a->SetNext(c.Get()));
  ybc::Check(b->SetNext(d.Get()));
  ybc::Check(a->InsertNext(b.Get()));
  EXPECT_EQ(Dump(a), "n:3=1 | n:3=2 | n:3=4 | n:3=3");
}

TEST(DataReaders, ACycleThroughRecordsReachedOnlyThroughTheInterfaceIsRefused) {
  // a -> b (another implementation) -> d: d must not take a, whose chain leads back to d.
  DataPtr a = ybc::CreateData();
  DataPtr b = ForwardingData::Wrap(ybc::CreateData());
  DataPtr d = ybc::CreateData();
  ybc::Check(a->SetNext(b.Get()));
  ybc::Check(b->SetNext(d.Get()));
  // Linking a after d would close d -> a -> b -> d. Both calls must refuse with YBC_E_UNEXPECTED
  // and leave d with no next record.
  EXPECT_EQ(d->InsertNext(a.Get()), YBC_E_UNEXPECTED);
  EXPECT_EQ(d->SetNext(a.Get()), YBC_E_UNEXPECTED);
  YBCBool has = YBC_TRUE;
  ybc::Check(d->HasNext(&has));
  EXPECT_EQ(has, YBC_FALSE);
}

}  // namespace
