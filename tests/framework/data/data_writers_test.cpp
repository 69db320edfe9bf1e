// The exact texts the three writers produce, and GetText's compact form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "abi/ybc_memory_stream.h"
#include "data/data_json.h"
#include "data_test_util.h"
#include "forwarding_data.h"

using namespace datatest;

namespace {

// Joins the lines with CR LF between them and none after the last, so {"a", "b"} gives "a\r\nb"
// and an empty list gives "". Every multi-line expectation below is built this way, so the writers
// are expected to break lines with CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  bool first = true;
  for (const auto& line : lines) {
    if (!first) out += "\r\n";
    first = false;
    out += line;
  }
  return out;
}

// Creates a fresh data object and sets its format, which is JSON unless another is given. Only the
// object itself takes that format; children and linked records made elsewhere keep their own.
DataPtr Make(int32_t format = YBC_FORMAT_JSON) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetFormat(format));
  return d;
}
// I, S, Bo, F and D each set one named value of their kind on d. Names and strings pass through B,
// and booleans through YBCFromBool.
void I(const DataPtr& d, const std::string& name, int64_t v) { ybc::Check(d->SetInt64(B(name), v)); }
void S(const DataPtr& d, const std::string& name, const std::string& v) { ybc::Check(d->SetString(B(name), B(v))); }
void Bo(const DataPtr& d, const std::string& name, bool v) { ybc::Check(d->SetBoolean(B(name), YBCFromBool(v))); }
void F(const DataPtr& d, const std::string& name, double v) { ybc::Check(d->SetFloat(B(name), v)); }
// Stores child as a data value by handing over its raw interface pointer.
void D(const DataPtr& d, const std::string& name, const DataPtr& child) {
  ybc::Check(d->SetData(B(name), child.Get()));
}
// Links the records into one chain and gives the head.
DataPtr Link(std::initializer_list<DataPtr> records) {
  // previous points into the initializer list, which lives for the whole call. Each record is
  // given the following one with SetNext, so {r1, r2, r3} links r1 to r2 and r2 to r3. The list
  // must hold at least one record, since the head returned is *records.begin().
  const DataPtr* previous = nullptr;
  for (const auto& record : records) {
    if (previous) ybc::Check((*previous)->SetNext(record.Get()));
    previous = &record;
  }
  return *records.begin();
}
// Builds a record holding the single value name = v. The tests use it mostly as a link in a chain.
DataPtr WithInt(const std::string& name, int64_t v, int32_t format = YBC_FORMAT_JSON) {
  DataPtr d = Make(format);
  I(d, name, v);
  return d;
}

// The object of the JSON example: a = 1, b = x, c = a child holding d = true.
DataPtr JsonExample(int32_t format) {
  // The child is always JSON and only the top object takes the requested format. In JSON its
  // compact text is {"a":1,"b":"x","c":{"d":true}}.
  DataPtr child = Make();
  Bo(child, "d", true);
  DataPtr d = Make(format);
  I(d, "a", 1);
  S(d, "b", "x");
  D(d, "c", child);
  return d;
}

// build is a function, so each case makes fresh objects when it runs. formatted is the text
// Formatted should give, and compact is the text Text should give.
struct WriterCase {
  const char* label;
  std::function<DataPtr()> build;
  std::string formatted;
  std::string compact;
};

// Both texts are checked on the same object. SCOPED_TRACE tags every failure with the label of its
// case.
void CheckWriterCases(const std::vector<WriterCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DataPtr d = c.build();
    EXPECT_EQ(Formatted(d.Get()), c.formatted);
    EXPECT_EQ(Text(d.Get()), c.compact);
  }
}

TEST(DataWriters, Json) {
  const std::string s = Sep();
  CheckWriterCases({
      {"empty object", [] { return Make(); }, "{}", "{}"},
      {"example object", [] { return JsonExample(YBC_FORMAT_JSON); },
       Lines({R"({"a":1,)", R"( "b":"x",)", R"( "c":)", R"(    {"d":true}})"}), R"({"a":1,"b":"x","c":{"d":true}})"},
      {"chain at the top",
       [] {
         // A chain at the top is written as one object whose single member "JSON" is an array of
         // the records. In the formatted form each record sits on its own line, indented four
         // spaces.
         return Link({WithInt("a", 1), WithInt("a", 2)});
       },
       Lines({R"({"JSON":[)", R"(    {"a":1},)", R"(    {"a":2}]})"}), R"({"JSON":[{"a":1},{"a":2}]})"},
      {"member holding a chain",
       [] {
         // A chain stored as a member becomes an array under that member's name. The next member,
         // y, follows the closing bracket after a comma and starts on a new line indented one
         // space.
         DataPtr d = Make();
         D(d, "x", Link({WithInt("a", 1), WithInt("a", 2)}));
         I(d, "y", 3);
         return d;
       },
       Lines({R"({"x":[)", R"(    {"a":1},)", R"(    {"a":2}],)", R"( "y":3})"}), R"({"x":[{"a":1},{"a":2}],"y":3})"},
      {"second member of a nested object",
       [] {
         // The second member of a nested object is indented one column deeper than the nested
         // brace, so "e" lines up under "d" and not under the brace.
         DataPtr child = Make();
         I(child, "d", 1);
         I(child, "e", 2);
         DataPtr d = Make();
         D(d, "c", child);
         return d;
       },
       Lines({R"({"c":)", R"(    {"d":1,)", R"(     "e":2}})"}), R"({"c":{"d":1,"e":2}})"},
      {"floats always with a full stop, booleans in lower case",
       [] {
         // 12.5 keeps its full stop, 1e20 is written in exponent form as 1e+20, a NaN is written
         // as null and false is written in lower case.
         DataPtr d = Make();
         F(d, "f", 12.5);
         F(d, "big", 1e20);
         F(d, "nan", std::nan(""));
         Bo(d, "no", false);
         return d;
       },
       Lines({R"({"f":12.5,)", R"( "big":1e+20,)", R"( "nan":null,)", R"( "no":false})"}),
       R"({"f":12.5,"big":1e+20,"nan":null,"no":false})"},
      {"names and strings escaped",
       [] {
         DataPtr d = Make();
         S(d, "na\"me", "q\"b\\c\nd\te\x01 ]\xE4\xBC\x8F");
         return d;
       },
       R"({"na\"me":"q\"b\\c\nd\te\u0001 ])"
       "\xE4\xBC\x8F\"}",
       R"({"na\"me":"q\"b\\c\nd\te\u0001 ])"
       "\xE4\xBC\x8F\"}"},
      {"variant and missing child as null, stream left out",
       [] {
         // The variant and the null child are both written as null. The stream member is left out
         // entirely, so "none" comes last and has no trailing comma.
         DataPtr d = Make();
         ybc::Check(d->SetVariant(B("v"), &ybc::Variant::FromInt64(5).Get()));
         ybc::Check(d->SetData(B("none"), nullptr));
         ybc::Check(d->SetStream(B("s"), ybc::MakeObject<ybc::MemoryStream, IStream>().Get()));
         return d;
       },
       Lines({R"({"v":null,)", R"( "none":null})"}), R"({"v":null,"none":null})"},
      {"only a stream",
       [] {
         // When the only member is a stream, nothing is written inside the braces, in either form.
         DataPtr d = Make();
         ybc::Check(d->SetStream(B("s"), ybc::MakeObject<ybc::MemoryStream, IStream>().Get()));
         return d;
       },
       "{}", "{}"},
  });
}

TEST(DataWriters, JsonIsValidAndReadsBackTheSameTexts) {
  // The string mixes CR LF, tab, control bytes 0x01 and 0x1f, a slash and multi-byte text.
  // nlohmann parsing the compact text shows it is valid JSON, and reading it back with SetText
  // must give the same string.
  const std::string tricky = "q\"b\\c\r\nd\te\x01\x1f/\xE4\xBC\x8F";
  DataPtr d = Make();
  S(d, "k\"\\", tricky);
  // This value holds CR LF and runs of spaces, which a compacting step that strips line breaks and
  // indentation could change.
  S(d, "multi", "line one\r\n   line two  ");
  const std::string text = Text(d.Get());
  const auto parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed["k\"\\"], tricky);
  DataPtr back = ybc::CreateData();
  SetText(back.Get(), text);
  EXPECT_EQ(Str(back.Get(), "k\"\\"), tricky);
  EXPECT_EQ(Str(back.Get(), "multi"), "line one\r\n   line two  ") << "compacting must not touch string content";
}

TEST(DataWriters, ListText) {
  // In the LIST form each record is one line of name=[value] pairs joined by commas, and records
  // are separated by CR LF. The formatted and compact texts are the same.
  const std::string s = Sep();
  CheckWriterCases({
      {"empty object", [] { return Make(YBC_FORMAT_LIST); }, "", ""},
      {"two records",
       [] {
         DataPtr first = WithInt("a", 1, YBC_FORMAT_LIST);
         S(first, "b", "x");
         return Link({first, WithInt("a", 2, YBC_FORMAT_LIST)});
       },
       "a=[1],b=[x]\r\na=[2]", "a=[1],b=[x]\r\na=[2]"},
      {"data and stream left out, variant empty, no escaping",
       [s] {
         // In LIST form the data child and the stream are dropped and the variant is written as
         // empty brackets. Brackets, commas and equals signs in text are not escaped, and the
         // boolean is written as True. The float uses Sep() as its decimal separator, so 2.5
         // becomes "2" + s + "5".
         DataPtr d = Make(YBC_FORMAT_LIST);
         D(d, "child", WithInt("z", 1));
         ybc::Check(d->SetStream(B("s"), ybc::MakeObject<ybc::MemoryStream, IStream>().Get()));
         ybc::Check(d->SetVariant(B("v"), &ybc::Variant::FromInt64(5).Get()));
         S(d, "t", "a]b,c=[d");
         F(d, "f", 2.5);
         Bo(d, "b", true);
         return d;
       },
       "v=[],t=[a]b,c=[d],f=[2" + s + "5],b=[True]", "v=[],t=[a]b,c=[d],f=[2" + s + "5],b=[True]"},
      {"record without written values gives an empty line",
       [] {
         // The middle record holds only a data child, which LIST does not write, so it leaves an
         // empty line between a=[1] and a=[3].
         DataPtr empty = Make(YBC_FORMAT_LIST);
         D(empty, "child", WithInt("z", 1));
         return Link({WithInt("a", 1, YBC_FORMAT_LIST), empty, WithInt("a", 3, YBC_FORMAT_LIST)});
       },
       "a=[1]\r\n\r\na=[3]", "a=[1]\r\n\r\na=[3]"},
      {"next record in its own form",
       [] {
         // Once a record in another format appears, that record and everything after it, including
         // the third LIST record, are written as a JSON chain. The compact text keeps the CR LF
         // breaks of that part, so both expectations are equal.
         return Link({WithInt("a", 1, YBC_FORMAT_LIST), WithInt("b", 2), WithInt("c", 3, YBC_FORMAT_LIST)});
       },
       Lines({"a=[1]", R"({"JSON":[)", R"(    {"b":2},)", R"(    {"c":3}]})"}),
       Lines({"a=[1]", R"({"JSON":[)", R"(    {"b":2},)", R"(    {"c":3}]})"})},
  });
}

TEST(DataWriters, Xml) {
  const std::string s = Sep();
  // An empty XML object writes nothing. A single value is written as a bare element with no
  // wrapper.
  CheckWriterCases({
      {"empty object", [] { return Make(YBC_FORMAT_XML); }, "", ""},
      {"one value", [] { return WithInt("a", 1, YBC_FORMAT_XML); }, "<a>1</a>", "<a>1</a>"},
      {"two values",
       [s] {
         // With two values or more, the elements are wrapped in <XML> and indented four spaces.
         // The compact form drops the breaks and indentation but keeps the Sep() separator inside
         // 2.5.
         DataPtr d = WithInt("a", 1, YBC_FORMAT_XML);
         F(d, "f", 2.5);
         return d;
       },
       Lines({"<XML>", "    <a>1</a>", "    <f>2" + s + "5</f>", "</XML>"}), "<XML><a>1</a><f>2" + s + "5</f></XML>"},
      {"chain of two records",
       [] {
         // The second record is JSON, yet it is written as an XML <Item> like the head. This
         // differs from the LIST writer above, which switches to the next record's own format.
         DataPtr first = WithInt("a", 1, YBC_FORMAT_XML);
         I(first, "b", 2);
         DataPtr second = WithInt("a", 3);
         I(second, "b", 4);
         return Link({first, second});
       },
       Lines({"<XML>", "    <Item>", "        <a>1</a>", "        <b>2</b>", "    </Item>", "    <Item>",
              "        <a>3</a>", "        <b>4</b>", "    </Item>", "</XML>"}),
       "<XML><Item><a>1</a><b>2</b></Item><Item><a>3</a><b>4</b></Item></XML>"},
      {"chain whose head holds one value",
       [] {
         // When the records are chained, even a head holding a single value gets its own <Item>
         // wrapper.
         return Link({WithInt("a", 1, YBC_FORMAT_XML), WithInt("a", 2), WithInt("a", 3)});
       },
       Lines({"<XML>", "    <Item>", "        <a>1</a>", "    </Item>", "    <Item>", "        <a>2</a>", "    </Item>",
              "    <Item>", "        <a>3</a>", "    </Item>", "</XML>"}),
       "<XML><Item><a>1</a></Item><Item><a>2</a></Item><Item><a>3</a></Item></XML>"},
      {"only a child",
       [] {
         // A lone child becomes the top element, named after its member, with no <XML> wrapper.
         // Its own JSON format is ignored, and its values are written as XML elements.
         DataPtr child = Make();
         S(child, "d", "x");
         S(child, "e", "y");
         DataPtr d = Make(YBC_FORMAT_XML);
         D(d, "c", child);
         return d;
       },
       Lines({"<c>", "    <d>x</d>", "    <e>y</e>", "</c>"}), "<c><d>x</d><e>y</e></c>"},
      {"a chain among other values is wrapped",
       [] {
         // Each link of the chain under k is written as a repeated <k> element. Because other
         // values sit beside the chain, the repeated elements are grouped inside an <Item>, and z
         // follows it.
         DataPtr d = Make(YBC_FORMAT_XML);
         D(d, "k", Link({WithInt("a", 1), WithInt("a", 2)}));
         I(d, "z", 5);
         return d;
       },
       Lines({"<XML>", "    <Item>", "        <k>", "            <a>1</a>", "        </k>", "        <k>",
              "            <a>2</a>", "        </k>", "    </Item>", "    <z>5</z>", "</XML>"}),
       "<XML><Item><k><a>1</a></k><k><a>2</a></k></Item><z>5</z></XML>"},
      {"a lone chain below the top repeats its element",
       [] {
         // Below the top level, a chain that is its parent's only value repeats <k> directly with
         // no <Item> group.
         DataPtr outer = Make();
         D(outer, "k", Link({WithInt("a", 1), WithInt("a", 2)}));
         DataPtr d = Make(YBC_FORMAT_XML);
         D(d, "outer", outer);
         return d;
       },
       Lines({"<outer>", "    <k>", "        <a>1</a>", "    </k>", "    <k>", "        <a>2</a>", "    </k>",
              "</outer>"}),
       "<outer><k><a>1</a></k><k><a>2</a></k></outer>"},
      {"escaping, empty elements, line breaks compacted away",
       [] {
         DataPtr d = Make(YBC_FORMAT_XML);
         // &, < and > are escaped and quotes are not. The variant and the null child become empty
         // elements, and the stream is left out. The compact form removes the line break in m
         // together with the spaces around it, so "one  \r\n  two" becomes "onetwo", unlike the
         // JSON compact form, which keeps string content.
         S(d, "t", "x & <y> \"z\"");
         ybc::Check(d->SetVariant(B("v"), &ybc::Variant::FromInt64(5).Get()));
         ybc::Check(d->SetData(B("none"), nullptr));
         ybc::Check(d->SetStream(B("s"), ybc::MakeObject<ybc::MemoryStream, IStream>().Get()));
         S(d, "m", "one  \r\n  two");
         return d;
       },
       Lines({"<XML>", "    <t>x &amp; &lt;y&gt; \"z\"</t>", "    <v></v>", "    <none></none>", "    <m>one  ",
              "  two</m>", "</XML>"}),
       "<XML><t>x &amp; &lt;y&gt; \"z\"</t><v></v><none></none><m>onetwo</m></XML>"},
  });
}

TEST(DataWriters, JsonObjectTextLeavesTheChainOut) {
  DataPtr entry = Link({WithInt("a", 1), WithInt("a", 2)});
  S(entry, "package", "C:\\Update\\p.7z");
  // Only the head object is written: the second link does not appear and there is no "JSON" array.
  // Backslashes come out doubled, and reading the text back restores the single backslashes.
  const QString text = ybc::JsonObjectText(entry.Get(), 0);
  EXPECT_EQ(text.toStdString(), Lines({R"({"a":1,)", R"( "package":"C:\\Update\\p.7z"})"}));
  DataPtr back = ybc::CreateData();
  SetText(back.Get(), text.toStdString());
  EXPECT_EQ(Str(back.Get(), "package"), "C:\\Update\\p.7z");
}

TEST(DataWriters, ObjectsFromElsewhereAreWrittenThroughTheInterface) {
  DataPtr inner = JsonExample(YBC_FORMAT_JSON);
  // The wrapper is not a TYBCData, so writing d has to read it through IYBCData calls.
  DataPtr foreign = ForwardingData::Wrap(inner);
  DataPtr d = Make();
  D(d, "f", foreign);
  // The link is added after the wrapper was stored in d, and the test still expects it in d's
  // text, which shows d refers to that same object.
  ybc::Check(foreign->SetNext(WithInt("n", 2).Get()));
  EXPECT_EQ(Text(d.Get()), R"({"f":[{"a":1,"b":"x","c":{"d":true}},{"n":2}]})");
  ybc::Check(d->SetFormat(YBC_FORMAT_XML));
  // Here the wrapper and its link appear as two repeated <f> elements inside <XML>, and the
  // boolean is written as True.
  EXPECT_EQ(Text(d.Get()), "<XML><f><a>1</a><b>x</b><c><d>True</d></c></f><f><n>2</n></f></XML>");
  DataPtr list = WithInt("a", 1, YBC_FORMAT_LIST);
  // The wrapper is switched to LIST, cut from its chain and appended after a LIST record. Each
  // record then gives its own line, and the child c is dropped as LIST does for data values.
  ybc::Check(foreign->SetFormat(YBC_FORMAT_LIST));
  ybc::Check(foreign->ClearNext());
  ybc::Check(list->SetNext(foreign.Get()));
  EXPECT_EQ(Formatted(list.Get()), "a=[1]\r\na=[1],b=[x]");
}

}  // namespace
