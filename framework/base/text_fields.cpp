/*
 * Splits UTF-16 texts into separator-delimited fields and finds named values in parameter texts.
 * ParamValue finds each case-insensitive "name=" with FindAssignment and keeps the first one that
 * starts the text or follows a delimiter. It then cuts the value out with Enclosed when a bracket
 * or quote opens it, or else at the first separator character.
 */
#include "base/text_fields.h"

namespace ybc {

namespace {

constexpr std::u16string_view kParamDelimiters = u",'\"])};^ ";

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c; }

// Where name followed by "=" occurs from position from on, ignoring ASCII case.
size_t FindAssignment(std::u16string_view text, std::u16string_view name, size_t from) {
  const size_t length = name.size() + 1;
  // The loop stops once name plus "=" would run past the end, so the index checks below never read
  // outside text.
  for (size_t at = from; at + length <= text.size(); ++at) {
    bool match = text[at + name.size()] == u'=';
    for (size_t i = 0; match && i < name.size(); ++i) match = AsciiLower(text[at + i]) == AsciiLower(name[i]);
    if (match) return at;
  }
  return std::u16string_view::npos;
}

// The text after the opening character up to the first closing one, or to the end.
std::u16string_view Enclosed(std::u16string_view rest, char16_t closing) {
  const size_t end = rest.find(closing, 1);
  // For rest "[a,b]x", find gives 4, so the value is the 3 units "a,b"; with no closing character,
  // substr runs to the end.
  return rest.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1);
}

}  // namespace

std::u16string_view TextField(std::u16string_view text, std::u16string_view separator, int32_t index) {
  if (index <= 0) return {};
  // With nothing to split at, the whole text is field 1 and every other index is empty.
  if (separator.empty()) return index == 1 ? text : std::u16string_view();
  size_t start = 0;
  for (int32_t field = 1;; ++field) {
    const size_t at = text.find(separator, start);
    // For "a;;b" split at ";", field 2 is the empty text between the two separators, field 3 is
    // "b", and field 4 ends at the next line with an empty result.
    if (field == index) return text.substr(start, at == std::u16string_view::npos ? at : at - start);
    if (at == std::u16string_view::npos) return {};
    start = at + separator.size();
  }
}

int32_t TextFieldCount(std::u16string_view text, std::u16string_view separator) {
  int32_t count = 1;
  if (separator.empty()) return count;
  for (size_t at = text.find(separator); at != std::u16string_view::npos;
       at = text.find(separator, at + separator.size())) {
    ++count;
  }
  return count;
}

std::u16string_view ParamValue(std::u16string_view text, std::u16string_view name) {
  size_t at = FindAssignment(text, name, 0);
  // A match glued to a preceding letter, as in "xname=", is skipped, and the search resumes after
  // its "=".
  while (at != std::u16string_view::npos && at > 0 &&
         kParamDelimiters.find(text[at - 1]) == std::u16string_view::npos) {
    at = FindAssignment(text, name, at + name.size() + 1);
  }
  if (at == std::u16string_view::npos) return {};
  const std::u16string_view rest = text.substr(at + name.size() + 1);
  if (rest.empty()) return {};
  switch (rest.front()) {
    case u'[':
      return Enclosed(rest, u']');
    case u'{':
      return Enclosed(rest, u'}');
    case u'(':
      return Enclosed(rest, u')');
    case u'"':
      return Enclosed(rest, u'"');
    case u'\'':
      return Enclosed(rest, u'\'');
    default:
      break;
  }
  // A comma wins wherever it lies: in "a;b,c" the value is "a;b", and ";" or "^" count only when
  // there is no comma.
  size_t end = rest.find(u',');
  if (end == std::u16string_view::npos) end = rest.find(u';');
  if (end == std::u16string_view::npos) end = rest.find(u'^');
  return rest.substr(0, end);
}

}  // namespace ybc
