/*
 * Tests the data object's values and links. It covers what a new object returns, how each getter
 * converts each stored kind, how names match ignoring case under Unicode folding, and how setters
 * by name and by index place and replace values. Other tests cover cleared out parameters, held
 * objects asked for by interface, raw text, clearing, and unknown format codes. The chain tests
 * build small chains of records that each hold one integer n and compare the numbers in order.
 * They check splicing, sharing, refused cycles that leave both chains unchanged, and freeing a
 * very long chain.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <functional>
#include <limits>

#include "abi/ybc_memory_stream.h"
#include "data_test_util.h"

using namespace datatest;

namespace {

// The separator comes from the system locale. When YBC_EXPECT_DECIMAL_POINT is set, it pins the
// expected separator; otherwise the test only requires a non-empty one.
TEST(DataValues, LocaleSeparatorIsTheUsers) {
  const QByteArray expected = qgetenv("YBC_EXPECT_DECIMAL_POINT");
  if (!expected.isEmpty()) {
    EXPECT_EQ(Sep(), expected.toStdString());
  }
  EXPECT_FALSE(Sep().empty());
}

// Reading a name that was never set still succeeds. It yields string type, empty text, zeros,
// false, no child and a null variant. Index 0 of an empty object reads an empty name and string
// type.
TEST(DataValues, NewObjectIsEmptyJsonWithDefaults) {
  DataPtr d = ybc::CreateData();
  EXPECT_EQ(Format(d.Get()), YBC_FORMAT_JSON);
  EXPECT_EQ(Count(d.Get()), 0);
  YBCBool has = 7;
  ybc::Check(d->HasNext(&has));
  EXPECT_EQ(has, YBC_FALSE);
  EXPECT_EQ(Type(d.Get(), "x"), YBC_VALUE_STRING);
  EXPECT_EQ(Str(d.Get(), "x"), "");
  EXPECT_EQ(Int(d.Get(), "x"), 0);
  EXPECT_EQ(Float(d.Get(), "x"), 0.0);
  EXPECT_FALSE(Bool(d.Get(), "x"));
  EXPECT_FALSE(Child(d.Get(), "x"));
  // The variant starts holding an integer, so the check shows that GetVariant overwrote it with
  // null.
  ybc::Variant v = ybc::Variant::FromInt64(3);
  ybc::Check(d->GetVariant(B("x"), v.Out()));
  EXPECT_EQ(v.Type(), YBC_VT_NULL);
  EXPECT_EQ(Name(d.Get(), 0), "");
  int32_t type = -1;
  ybc::Check(d->GetValueTypeAt(0, &type));
  EXPECT_EQ(type, YBC_VALUE_STRING);
}

// One row of the conversion table: a setter and what every getter reads back.
struct ConversionCase {
  const char* label;
  std::function<void(IYBCData*)> set;
  int32_t type;
  bool asBool;
  double asFloat;
  int64_t asInt;
  std::string asString;
  uint16_t variantType;
};

void SetStr(IYBCData* d, const std::string& text) { ybc::Check(d->SetString(B("v"), B(text))); }

std::vector<ConversionCase> ConversionCases() {
  // Float text uses the locale separator, so expected strings splice it in.
  const std::string s = Sep();
  // Integer reads of floats beyond the 64-bit range saturate: 1e20 reads as this maximum.
  const auto int64Max = std::numeric_limits<int64_t>::max();
  // Floats become integers by truncation toward zero (2.9 -> 2, -2.9 -> -2) and print in 15
  // significant digits, so 0.1 + 0.2 shows as 0.3. A string reads true only when it spells true in
  // any case, so "1" and "yes" are false. Numeric reads allow surrounding blanks but give 0 for
  // trailing letters or two signs. Twenty nines read as float 1e20 but as integer 0. Data, stream
  // and variant values read as false, zero and empty text.
  return {
      {"true", [](IYBCData* d) { ybc::Check(d->SetBoolean(B("v"), YBC_TRUE)); }, 1, true, 1.0, 1, "True", YBC_VT_BOOL},
      {"any non-zero boolean", [](IYBCData* d) { ybc::Check(d->SetBoolean(B("v"), 2)); }, 1, true, 1.0, 1, "True",
       YBC_VT_BOOL},
      {"false", [](IYBCData* d) { ybc::Check(d->SetBoolean(B("v"), YBC_FALSE)); }, 1, false, 0.0, 0, "False",
       YBC_VT_BOOL},
      {"2.9", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), 2.9)); }, 2, true, 2.9, 2, "2" + s + "9", YBC_VT_R8},
      {"-2.9", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), -2.9)); }, 2, true, -2.9, -2, "-2" + s + "9",
       YBC_VT_R8},
      {"0.0", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), 0.0)); }, 2, false, 0.0, 0, "0", YBC_VT_R8},
      {"0.1 + 0.2 in 15 digits", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), 0.1 + 0.2)); }, 2, true, 0.1 + 0.2, 0,
       "0" + s + "3", YBC_VT_R8},
      {"1e20 holds at the 64-bit limit", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), 1e20)); }, 2, true, 1e20,
       int64Max, "1e+20", YBC_VT_R8},
      {"long mantissa", [](IYBCData* d) { ybc::Check(d->SetFloat(B("v"), 123456789012345678.0)); }, 2, true,
       123456789012345678.0, 123456789012345680, "1" + s + "23456789012346e+17", YBC_VT_R8},
      {"int -5", [](IYBCData* d) { ybc::Check(d->SetInt64(B("v"), -5)); }, 3, true, -5.0, -5, "-5", YBC_VT_I8},
      {"int 0", [](IYBCData* d) { ybc::Check(d->SetInt64(B("v"), 0)); }, 3, false, 0.0, 0, "0", YBC_VT_I8},
      {"int max", [](IYBCData* d) { ybc::Check(d->SetInt64(B("v"), std::numeric_limits<int64_t>::max())); }, 3, true,
       9223372036854775807.0, int64Max, "9223372036854775807", YBC_VT_I8},
      {"TRUE", [](IYBCData* d) { SetStr(d, "TRUE"); }, 5, true, 0.0, 0, "TRUE", YBC_VT_BSTR},
      {"1 is not true", [](IYBCData* d) { SetStr(d, "1"); }, 5, false, 1.0, 1, "1", YBC_VT_BSTR},
      {"yes", [](IYBCData* d) { SetStr(d, "yes"); }, 5, false, 0.0, 0, "yes", YBC_VT_BSTR},
      {"twelve and a half", [s](IYBCData* d) { SetStr(d, "12" + s + "5"); }, 5, false, 12.5, 0, "12" + s + "5",
       YBC_VT_BSTR},
      {"blanks around a number", [](IYBCData* d) { SetStr(d, " -42 "); }, 5, false, -42.0, -42, " -42 ", YBC_VT_BSTR},
      {"beyond 32 bits", [](IYBCData* d) { SetStr(d, "9999999999"); }, 5, false, 9999999999.0, 9999999999, "9999999999",
       YBC_VT_BSTR},
      {"below 32 bits", [](IYBCData* d) { SetStr(d, "-9999999999"); }, 5, false, -9999999999.0, -9999999999,
       "-9999999999", YBC_VT_BSTR},
      {"beyond 64 bits", [](IYBCData* d) { SetStr(d, "99999999999999999999"); }, 5, false, 1e20, 0,
       "99999999999999999999", YBC_VT_BSTR},
      {"not a number", [](IYBCData* d) { SetStr(d, "12abc"); }, 5, false, 0.0, 0, "12abc", YBC_VT_BSTR},
      {"double sign", [](IYBCData* d) { SetStr(d, "+-3"); }, 5, false, 0.0, 0, "+-3", YBC_VT_BSTR},
      {"empty text", [](IYBCData* d) { SetStr(d, ""); }, 5, false, 0.0, 0, "", YBC_VT_BSTR},
      {"data", [](IYBCData* d) { ybc::Check(d->SetData(B("v"), ybc::CreateData().Get())); }, 4, false, 0.0, 0, "",
       YBC_VT_UNKNOWN},
      {"stream",
       [](IYBCData* d) { ybc::Check(d->SetStream(B("v"), ybc::MakeObject<ybc::MemoryStream, IStream>().Get())); }, 6,
       false, 0.0, 0, "", YBC_VT_UNKNOWN},
      {"variant holding true text",
       [](IYBCData* d) { ybc::Check(d->SetVariant(B("v"), &ybc::Variant::FromString(u"true").Get())); }, 7, false, 0.0,
       0, "", YBC_VT_BSTR},
      {"null variant", [](IYBCData* d) { ybc::Check(d->SetVariant(B("v"), &ybc::Variant::Null().Get())); }, 7, false,
       0.0, 0, "", YBC_VT_NULL},
  };
}

// Each row uses a fresh object with v as its only value. GetStringAt and GetInt64At at index 0
// must therefore agree with the reads by name.
TEST(DataValues, GettersConvertWhatIsStored) {
  for (const auto& c : ConversionCases()) {
    SCOPED_TRACE(c.label);
    DataPtr d = ybc::CreateData();
    c.set(d.Get());
    EXPECT_EQ(Type(d.Get(), "v"), c.type);
    EXPECT_EQ(Bool(d.Get(), "v"), c.asBool);
    EXPECT_DOUBLE_EQ(Float(d.Get(), "v"), c.asFloat);
    EXPECT_EQ(Int(d.Get(), "v"), c.asInt);
    EXPECT_EQ(Str(d.Get(), "v"), c.asString);
    ybc::Variant v;
    ybc::Check(d->GetVariant(B("v"), v.Out()));
    EXPECT_EQ(v.Type(), c.variantType);
    // The by-index twins read the same.
    ybc::BStr atText;
    ybc::Check(d->GetStringAt(0, atText.Out()));
    EXPECT_EQ(atText.Utf8(), c.asString);
    int64_t atInt = -1;
    ybc::Check(d->GetInt64At(0, &atInt));
    EXPECT_EQ(atInt, c.asInt);
  }
}

// Names match without regard to case, non-ASCII letters included. Setting a after A replaces the
// value and kind in place but keeps the spelling A, so five sets leave three names. The string
// "42" then reads as integer 42 under either spelling.
TEST(DataValues, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("A"), 5));
  ybc::Check(d->SetString(B("a"), B("42")));
  ybc::Check(d->SetString(B("Überweg"), B("x")));
  ybc::Check(d->SetString(B("üBERWEG"), B("y")));
  ybc::Check(d->SetString(B("a.b/c"), B("z")));
  EXPECT_EQ(Count(d.Get()), 3);
  EXPECT_EQ(Name(d.Get(), 0), "A");
  EXPECT_EQ(Type(d.Get(), "a"), YBC_VALUE_STRING);
  EXPECT_EQ(Int(d.Get(), "A"), 42);
  EXPECT_EQ(Name(d.Get(), 1), "Überweg");
  EXPECT_EQ(Str(d.Get(), "ÜBERWEG"), "y");
  EXPECT_EQ(Str(d.Get(), "a.b/c"), "z");
  EXPECT_EQ(Str(d.Get(), "b"), "") << "a full stop is an ordinary character";
}

// Each pair is checked against the data object and against QString's case-insensitive compare, so
// the object must agree with Qt on these inputs.
TEST(DataValues, NameMatchingFollowsUnicodeCaseFolding) {
  struct Pair {
    const char* stored;
    const char* asked;
    bool same;
  };
  // The false rows pair characters that differ by one case bit but are not letters, so they must
  // not match. ab and abc show that a matching prefix is not enough.
  const Pair pairs[] = {
      {"Kelvin",
       "\xE2\x84\xAA"
       "elvin",
       true},                                            // KELVIN SIGN folds to k
      {"x\xF0\x90\x90\x80", "X\xF0\x90\x90\xA8", true},  // Deseret capital and small long I
      {"a@", "A`", false},
      {"ab", "abc", false},
      {"[", "{", false},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.asked);
    DataPtr d = ybc::CreateData();
    ybc::Check(d->SetInt64(B(p.stored), 1));
    EXPECT_EQ(Int(d.Get(), p.asked), p.same ? 1 : 0);
    EXPECT_EQ(QString::fromUtf8(p.stored).compare(QString::fromUtf8(p.asked), Qt::CaseInsensitive) == 0, p.same);
  }
}

// Replacing an existing name keeps its position even with other case and another kind: a stays
// second and becomes a boolean.
TEST(DataValues, SettersKeepListOrderAndReplaceInPlace) {
  DataPtr d = ybc::CreateData();
  for (const char* name : {"c", "a", "b"}) ybc::Check(d->SetInt64(B(name), 1));
  ybc::Check(d->SetBoolean(B("A"), YBC_TRUE));
  EXPECT_EQ(Name(d.Get(), 0), "c");
  EXPECT_EQ(Name(d.Get(), 1), "a");
  EXPECT_EQ(Name(d.Get(), 2), "b");
  EXPECT_EQ(Type(d.Get(), "a"), YBC_VALUE_BOOLEAN);
}

// Index setters given 5, 2 (one past the end) or -1 succeed without adding anything. In range,
// they also change the stored kind. b then holds the text "7" and a holds 1.5, which reads as
// integer 1, so the sum is 8.
TEST(DataValues, IndexSettersIgnoreOutOfRangeAndReplaceTheKind) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("a"), 1));
  ybc::Check(d->SetInt64(B("b"), 2));
  for (int32_t index : {5, 2, -1}) {
    EXPECT_EQ(d->SetBooleanAt(index, YBC_TRUE), YBC_S_OK);
    EXPECT_EQ(d->SetStringAt(index, B("x")), YBC_S_OK);
    EXPECT_EQ(d->SetDataAt(index, nullptr), YBC_S_OK);
  }
  EXPECT_EQ(Count(d.Get()), 2);
  ybc::Check(d->SetStringAt(1, B("7")));
  EXPECT_EQ(Type(d.Get(), "b"), YBC_VALUE_STRING);
  ybc::Check(d->SetFloatAt(0, 1.5));
  EXPECT_EQ(Type(d.Get(), "a"), YBC_VALUE_FLOAT);
  EXPECT_EQ(Int(d.Get(), "b") + Int(d.Get(), "a"), 8);
}

// Getters write their out value even when nothing is found. Index 3 of an empty object gives 0,
// and a missing child replaces the planted non-null pointer with null. A null out pointer, or a
// null variant given to SetVariant, fails with YBC_E_UNEXPECTED.
TEST(DataValues, OutParametersAreClearedAndMissingOnesFail) {
  DataPtr d = ybc::CreateData();
  int64_t i = 9;
  ybc::Check(d->GetInt64At(3, &i));
  EXPECT_EQ(i, 0);
  IYBCData* child = reinterpret_cast<IYBCData*>(uintptr_t(0x10));
  ybc::Check(d->GetData(B("x"), &child));
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(d->GetInt64(B("x"), nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(d->GetText(nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(d->SetVariant(B("x"), nullptr), YBC_E_UNEXPECTED);
}

// Held objects come back as the same pointers, and a null Data still counts as a Data value.
// Asking a name for the other interface fails with YBC_E_UNEXPECTED and leaves the out pointer
// empty.
TEST(DataValues, HeldObjectsAreQueriedForTheAskedInterface) {
  DataPtr d = ybc::CreateData();
  DataPtr child = ybc::CreateData();
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>();
  ybc::Check(d->SetData(B("child"), child.Get()));
  ybc::Check(d->SetStream(B("stream"), stream.Get()));
  ybc::Check(d->SetData(B("nothing"), nullptr));
  EXPECT_EQ(Child(d.Get(), "child").Get(), child.Get());
  ybc::ComPtr<IStream> got;
  ybc::Check(d->GetStream(B("stream"), got.Out()));
  EXPECT_EQ(got.Get(), stream.Get());
  EXPECT_FALSE(Child(d.Get(), "nothing"));
  EXPECT_EQ(Type(d.Get(), "nothing"), YBC_VALUE_DATA);

  DataPtr wrong;
  EXPECT_EQ(d->GetData(B("stream"), wrong.Out()), YBC_E_UNEXPECTED);
  EXPECT_FALSE(wrong);
  ybc::ComPtr<IStream> wrongStream;
  EXPECT_EQ(d->GetStream(B("child"), wrongStream.Out()), YBC_E_UNEXPECTED);
  // A variant holding an object is not a Data value.
  ybc::Check(d->SetVariant(B("v"), &ybc::Variant::FromInterface(child.Get()).Get()));
  EXPECT_FALSE(Child(d.Get(), "v"));
}

// The original variant goes out of scope before the read, yet its text must come back.
// GetVariantAt(1) reads the plain string s as a string variant.
TEST(DataValues, VariantsAreCopiedAsGiven) {
  DataPtr d = ybc::CreateData();
  {
    ybc::Variant original = ybc::Variant::FromString(u"abc");
    ybc::Check(d->SetVariant(B("v"), &original.Get()));
  }
  ybc::Variant v;
  ybc::Check(d->GetVariant(B("v"), v.Out()));
  ASSERT_EQ(v.Type(), YBC_VT_BSTR);
  EXPECT_EQ(YBCStrView(v.Get().bstrVal), u"abc");
  ybc::Check(d->SetString(B("s"), B("x")));
  ybc::Check(d->GetVariantAt(1, v.Out()));
  ASSERT_EQ(v.Type(), YBC_VT_BSTR);
  EXPECT_EQ(YBCStrView(v.Get().bstrVal), u"x");
}

// SetRawText switches the form to raw, counts one value, and both text getters return the text
// exactly, CR LF and trailing blank included. ClearValues empties the values and the formatted
// text but keeps the raw form and the next record. Clear also drops the next record.
TEST(DataValues, ClearingAndRawText) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("a"), 1));
  ybc::Check(d->SetNext(ybc::CreateData().Get()));
  ybc::Check(d->SetRawText(B("raw\r\ntext ")));
  EXPECT_EQ(Format(d.Get()), YBC_FORMAT_RAW);
  EXPECT_EQ(Count(d.Get()), 1);
  EXPECT_EQ(Formatted(d.Get()), "raw\r\ntext ");
  EXPECT_EQ(Text(d.Get()), "raw\r\ntext ");

  ybc::Check(d->ClearValues());
  EXPECT_EQ(Count(d.Get()), 0);
  EXPECT_EQ(Formatted(d.Get()), "");
  EXPECT_EQ(Format(d.Get()), YBC_FORMAT_RAW);
  EXPECT_TRUE(Next(d.Get()));

  ybc::Check(d->SetInt64(B("a"), 1));
  ybc::Check(d->Clear());
  EXPECT_EQ(Count(d.Get()), 0);
  EXPECT_FALSE(Next(d.Get()));
}

// The format code 99 is stored as given, but no writer handles it, so both text getters return
// empty text even though a value is set.
TEST(DataValues, AnyFormatCodeIsKeptAndUnknownOnesWriteNothing) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("a"), 1));
  ybc::Check(d->SetFormat(99));
  EXPECT_EQ(Format(d.Get()), 99);
  EXPECT_EQ(Formatted(d.Get()), "");
  EXPECT_EQ(Text(d.Get()), "");
}

// Records named by one integer value "n".
DataPtr Record(int64_t n) {
  DataPtr d = ybc::CreateData();
  ybc::Check(d->SetInt64(B("n"), n));
  return d;
}

// Reads n from each record, head first, so a chain's order compares as a list of numbers.
std::vector<int64_t> Numbers(const DataPtr& head) {
  std::vector<int64_t> out;
  for (const auto& record : Chain(head)) out.push_back(Int(record.Get(), "n"));
  return out;
}

// InsertNext puts b's whole chain (b, d) between a and its old next c, giving 1, 2, 4, 3. When c
// has no next, e is simply appended. A null record is refused.
TEST(DataValues, InsertNextSplicesTheWholeChainAfterTheObject) {
  DataPtr a = Record(1), b = Record(2), c = Record(3), d = Record(4);
  ybc::Check(a->SetNext(c.Get()));
  ybc::Check(b->SetNext(d.Get()));
  ybc::Check(a->InsertNext(b.Get()));
  EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 2, 4, 3}));
  // Without an old Next the inserted chain simply follows.
  DataPtr e = Record(5);
  ybc::Check(c->InsertNext(e.Get()));
  EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 2, 4, 3, 5}));
  EXPECT_EQ(a->InsertNext(nullptr), YBC_E_UNEXPECTED);
}

TEST(DataValues, ALinkThatWouldCloseACycleIsRefusedAndTheChainsStayAsTheyWere) {
  // a -> b -> c, and x -> b beside it.
  struct Case {
    const char* Name;
    std::function<YBCResult(IYBCData& a, IYBCData& b, IYBCData& c, IYBCData& x)> Link;
  };
  // Each link would make some record reachable from itself. For example, a.InsertNext(x) splices x
  // -> b -> c after a and hangs the old next b after c, closing b -> c -> b. c.SetNext(a) would
  // lead c back through a to c.
  const Case cases[] = {
      {"InsertNext of itself", [](IYBCData& a, IYBCData&, IYBCData&, IYBCData&) { return a.InsertNext(&a); }},
      {"InsertNext of its next", [](IYBCData& a, IYBCData& b, IYBCData&, IYBCData&) { return a.InsertNext(&b); }},
      {"InsertNext of a later record", [](IYBCData& a, IYBCData&, IYBCData& c, IYBCData&) { return a.InsertNext(&c); }},
      {"InsertNext of its own head", [](IYBCData& a, IYBCData&, IYBCData& c, IYBCData&) { return c.InsertNext(&a); }},
      {"InsertNext of a chain that runs into the rest",
       [](IYBCData& a, IYBCData&, IYBCData&, IYBCData& x) { return a.InsertNext(&x); }},
      {"SetNext of itself", [](IYBCData& a, IYBCData&, IYBCData&, IYBCData&) { return a.SetNext(&a); }},
      {"SetNext of its own head", [](IYBCData& a, IYBCData&, IYBCData& c, IYBCData&) { return c.SetNext(&a); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DataPtr a = Record(1), b = Record(2), cc = Record(3), x = Record(9);
    ybc::Check(a->SetNext(b.Get()));
    ybc::Check(b->SetNext(cc.Get()));
    ybc::Check(x->SetNext(b.Get()));
    // A refused link must leave both chains as they were built, checked from a and from x.
    EXPECT_EQ(c.Link(*a, *b, *cc, *x), YBC_E_UNEXPECTED);
    EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(Numbers(x), (std::vector<int64_t>{9, 2, 3}));
    ybc::Check(cc->ClearNext());
  }
}

// Records may be shared between chains when no cycle forms. After a skips to c, b still leads to
// c, so 4 appended to c appears in both chains.
TEST(DataValues, LinksThatShareRecordsWithoutACycleAreKept) {
  DataPtr a = Record(1), b = Record(2), c = Record(3);
  ybc::Check(a->SetNext(b.Get()));
  ybc::Check(b->SetNext(c.Get()));
  // Skipping a record, or putting a chain that ends in a dropped record, closes nothing.
  ybc::Check(a->SetNext(c.Get()));
  EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 3}));
  // The temporary record must stay reachable through c after this statement, as the next check
  // expects 4 at the end.
  ybc::Check(c->InsertNext(Record(4).Get()));
  EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 3, 4}));
  EXPECT_EQ(Numbers(b), (std::vector<int64_t>{2, 3, 4}));
}

// Replacing a's next drops a's link to b, while b, still held by the test, keeps its own next c.
TEST(DataValues, SetNextDropsTheOldChainButRecordsHeldElsewhereLive) {
  DataPtr a = Record(1), b = Record(2), c = Record(3);
  ybc::Check(a->SetNext(b.Get()));
  ybc::Check(b->SetNext(c.Get()));
  ybc::Check(a->SetNext(Record(9).Get()));
  EXPECT_EQ(Numbers(a), (std::vector<int64_t>{1, 9}));
  EXPECT_EQ(Numbers(b), (std::vector<int64_t>{2, 3}));
  ybc::Check(a->ClearNext());
  YBCBool has = 7;
  ybc::Check(a->HasNext(&has));
  EXPECT_EQ(has, YBC_FALSE);
}

// Builds a chain of 300000 records one SetNext at a time. Releasing the head must free them
// without recursing once per record, while the last record, held by kept, survives. AddRef must
// then report 2, so kept holds the only other reference.
TEST(DataValues, ALongChainIsFreedWithoutDeepRecursion) {
  DataPtr head = ybc::CreateData();
  IYBCData* tail = head.Get();
  for (int i = 0; i < 300000; ++i) {
    DataPtr record = ybc::CreateData();
    ybc::Check(tail->SetNext(record.Get()));
    tail = record.Get();
  }
  DataPtr kept(tail);
  head.Reset();
  EXPECT_EQ(kept->AddRef(), 2u) << "a record held elsewhere outlives the chain";
  kept->Release();
}

}  // namespace
