#include "data/json_loader.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/data.h"
#include "data/data_tree.h"

namespace ybc {

namespace {

// The SAX handler. Each open object or array is a frame; LoadTree's depth of a node is kept in
// the frames so that the same texts count as too deep.
class TJsonSaxLoader {
 public:
  using number_integer_t = JsonTree::number_integer_t;
  using number_unsigned_t = JsonTree::number_unsigned_t;
  using number_float_t = JsonTree::number_float_t;
  using string_t = JsonTree::string_t;
  using binary_t = JsonTree::binary_t;

  explicit TJsonSaxLoader(TYBCData& target) : FTarget(target) {}

  JsonLoad Result() const { return FResult; }

  bool null() { return Null(); }
  bool boolean(bool value) {
    return Scalar([&](TYBCElementData& slot) { slot.SetBoolean(value); });
  }
  bool number_integer(number_integer_t value) {
    return Scalar([&](TYBCElementData& slot) { slot.SetInt64(value); });
  }
  bool number_unsigned(number_unsigned_t value) {
    return Scalar([&](TYBCElementData& slot) {
      if (value <= number_unsigned_t(std::numeric_limits<int64_t>::max()))
        slot.SetInt64(int64_t(value));
      else
        slot.SetFloat(double(value));
    });
  }
  bool number_float(number_float_t value, const string_t&) {
    return Scalar([&](TYBCElementData& slot) { slot.SetFloat(value); });
  }
  bool string(string_t& value) {
    return Scalar([&](TYBCElementData& slot) { slot.SetString(Decoded(value)); });
  }
  bool binary(binary_t&) { return Stop(JsonLoad::NotJson); }

  bool start_object(std::size_t) {
    if (FFrames.empty()) {
      FFrames.push_back(Frame::ObjectOf(&FTarget, 0));
      return true;
    }
    Frame& parent = FFrames.back();
    if (parent.Kind == Frame::Object) {
      // A member object: a child, stored under the name when it ends.
      Frame frame = Frame::ObjectOf(nullptr, parent.Depth + 1);
      frame.Holder = MakeObject<TYBCData, IYBCData>();
      frame.Record = static_cast<TYBCData*>(frame.Holder.Get());
      frame.Owner = parent.Record;
      frame.OwnerName = std::move(parent.Name);
      FFrames.push_back(std::move(frame));
      return true;
    }
    TYBCData* record = NextElement();
    if (record == nullptr) return false;
    const int depth = FFrames.back().Depth;
    FFrames.push_back(Frame::ObjectOf(record, depth));
    return true;
  }

  bool key(string_t& name) {
    Frame& frame = FFrames.back();
    // The depth of a member object counts once it has members, as LoadTree only then loads it.
    if (!frame.HasMembers && frame.Owner != nullptr && frame.Depth > kMaxTreeDepth) return Stop(JsonLoad::TooDeep);
    frame.HasMembers = true;
    frame.Name = Name(name);
    // The tree keeps a name given twice where it came first, with the last value.
    if (std::find(frame.Skipped.begin(), frame.Skipped.end(), frame.Name) != frame.Skipped.end())
      return Stop(JsonLoad::NeedsTree);
    return true;
  }

  bool end_object() {
    Frame frame = std::move(FFrames.back());
    FFrames.pop_back();
    if (frame.Owner == nullptr) return true;
    TYBCElementData* slot = frame.Owner->NewSlot(frame.OwnerName);
    if (slot == nullptr) return Stop(JsonLoad::NeedsTree);
    if (frame.HasMembers)
      slot->SetInterface(frame.Holder.Get(), YBC_VALUE_DATA);
    else
      slot->SetString({});
    return true;
  }

  bool start_array(std::size_t) {
    if (FFrames.empty()) {
      // The top of the text: the target heads the chain of elements.
      Frame frame = Frame::ArrayOf(Frame::TopArray, 1);
      frame.Owner = &FTarget;
      FFrames.push_back(std::move(frame));
      return true;
    }
    Frame& parent = FFrames.back();
    if (parent.Kind == Frame::Object) {
      Frame frame = Frame::ArrayOf(Frame::NamedArray, parent.Depth + 1);
      frame.Owner = parent.Record;
      frame.Name = std::move(parent.Name);
      FFrames.push_back(std::move(frame));
      return true;
    }
    const bool named = Named(parent);
    QString name = named ? parent.Name : QString();
    TYBCData* record = NextElement();
    if (record == nullptr) return false;
    const int depth = FFrames.back().Depth;
    // An array in a named array is a chain of its own under the same name in the element.
    Frame frame = Frame::ArrayOf(named ? Frame::NamedArray : Frame::NestedTopArray, depth + 1);
    frame.Owner = record;
    frame.Name = std::move(name);
    FFrames.push_back(std::move(frame));
    return true;
  }

  bool end_array() {
    Frame frame = std::move(FFrames.back());
    FFrames.pop_back();
    // An empty member array stores nothing.
    if (frame.Kind == Frame::NamedArray && !frame.Tail && FFrames.back().Kind == Frame::Object)
      return SkipMember(FFrames.back(), frame.Name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return Stop(JsonLoad::NotJson);
  }

 private:
  struct Frame {
    enum Kinds { Object, NamedArray, TopArray, NestedTopArray } Kind = Object;
    // Object: the record its members go into.
    TYBCData* Record = nullptr;
    // Object: LoadTree's depth of it. Arrays: the depth of their elements.
    int Depth = 0;
    // Object: the name of the member being read. Named array: its name.
    QString Name;
    // A member object: the parent record, its name there, and the child it fills. Arrays: the
    // record that holds the array (the head of the chain for the top array).
    TYBCData* Owner = nullptr;
    QString OwnerName;
    ComPtr<IYBCData> Holder;
    bool HasMembers = false;
    // Object: the names whose values were skipped.
    std::vector<QString> Skipped;
    // Arrays: the last record of the chain, nil before the first element.
    TYBCData* Tail = nullptr;

    static Frame ObjectOf(TYBCData* record, int depth) {
      Frame frame;
      frame.Record = record;
      frame.Depth = depth;
      return frame;
    }
    static Frame ArrayOf(Kinds kind, int depth) {
      Frame frame;
      frame.Kind = kind;
      frame.Depth = depth;
      return frame;
    }
  };

  // Member names repeat from record to record: each is decoded once and shared.
  const QString& Name(const std::string& utf8) {
    auto found = FNames.find(utf8);
    if (found == FNames.end())
      found = FNames.emplace(utf8, QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).first;
    return found->second;
  }

  // A string value decoded into a buffer that is kept from value to value.
  std::u16string_view Decoded(const std::string& utf8) {
    FBuffer.resize(utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* start = reinterpret_cast<QChar*>(FBuffer.data());
    const QChar* end = decoder.appendToBuffer(start, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return {FBuffer.data(), size_t(end - start)};
  }

  // An array under an empty name is read as one without a name, as the tree loader does.
  static bool Named(const Frame& array) { return array.Kind == Frame::NamedArray && !array.Name.isEmpty(); }

  bool Stop(JsonLoad result) {
    FResult = result;
    return false;
  }

  // The record of the next element of the array on top: the first element of a named array is
  // a new child stored under the name, the first of the top array the target itself, each
  // further one a new record at the end of the chain.
  TYBCData* NextElement() {
    Frame& array = FFrames.back();
    if (array.Depth > kMaxTreeDepth || array.Kind == Frame::NestedTopArray) {
      Stop(array.Depth > kMaxTreeDepth ? JsonLoad::TooDeep : JsonLoad::NeedsTree);
      return nullptr;
    }
    if (array.Tail == nullptr && array.Kind == Frame::TopArray) {
      array.Tail = array.Owner;
      return array.Tail;
    }
    auto holder = MakeObject<TYBCData, IYBCData>();
    auto* record = static_cast<TYBCData*>(holder.Get());
    if (array.Tail == nullptr) {
      TYBCElementData* slot = array.Owner->NewSlot(array.Name);
      if (slot == nullptr) {
        Stop(JsonLoad::NeedsTree);
        return nullptr;
      }
      slot->SetInterface(holder.Get(), YBC_VALUE_DATA);
    } else {
      array.Tail->Append(std::move(holder));
    }
    // The analyzer cannot follow the atomic reference count: the holder's reference went to
    // the slot or the chain, which keeps the record alive.
    array.Tail = record;
    return record;  // NOLINT(clang-analyzer-cplusplus.NewDelete)
  }

  // A member whose value is stored nowhere; its name still counts if it comes again.
  bool SkipMember(Frame& object, const QString& name) {
    if (object.Record->Contains(name)) return Stop(JsonLoad::NeedsTree);
    object.Skipped.push_back(name);
    return true;
  }

  // A null: a member skipped, or an element that stores nothing.
  bool Null() {
    if (FFrames.empty()) return Stop(JsonLoad::Scalar);
    Frame& frame = FFrames.back();
    if (frame.Kind == Frame::Object) return SkipMember(frame, frame.Name);
    return NextElement() != nullptr;
  }

  // A scalar: a member value, or an element that is stored under the array's name (and not
  // at all in the top array).
  template <class Store>
  bool Scalar(Store store) {
    if (FFrames.empty()) return Stop(JsonLoad::Scalar);
    Frame& frame = FFrames.back();
    if (frame.Kind == Frame::Object) {
      TYBCElementData* slot = frame.Record->NewSlot(frame.Name);
      if (slot == nullptr) return Stop(JsonLoad::NeedsTree);
      store(*slot);
      return true;
    }
    const bool named = Named(frame);
    const QString name = named ? frame.Name : QString();
    TYBCData* record = NextElement();
    if (record == nullptr) return false;
    if (named) store(*record->NewSlot(name));
    return true;
  }

  TYBCData& FTarget;
  std::vector<Frame> FFrames;
  std::unordered_map<std::string, QString> FNames;
  std::u16string FBuffer;
  JsonLoad FResult = JsonLoad::Loaded;
};

}  // namespace

JsonLoad LoadJson(TYBCData& target, const char* first, const char* last) {
  TJsonSaxLoader loader(target);
  const bool parsed = JsonTree::sax_parse(first, last, &loader, nlohmann::detail::input_format_t::json, true, true);
  return parsed ? JsonLoad::Loaded : loader.Result();
}

}  // namespace ybc
