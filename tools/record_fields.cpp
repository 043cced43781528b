/*
 * Makes the fields of the player record reachable by a name chosen at run time. The field list is
 * expanded into a table of name, type, offset and width, and FindField searches it. The functions
 * after it switch on the type to get back to the record's typed Get and Set. A new number type
 * therefore needs an enumerator, a branch in NumberType and a case in these switches.
 */
#include "record_fields.h"

#include <type_traits>
#include <vector>

#include "base/text.h"

namespace keldo::admin {
namespace {

// The FieldType of a number field's type; a type `show` and `set` cannot handle stops the build.
template <typename T>
constexpr FieldType NumberType() {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return FieldType::kU8;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return FieldType::kI16;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return FieldType::kU16;
  } else {
    // The condition depends on T, so it is evaluated only when a type reaches this branch.
    static_assert(std::is_same_v<T, int32_t>, "a field type keldo-admin does not know");
    return FieldType::kI32;
  }
}

// The fields of player_fields.def, a run of slots as one field per slot named NameSlot.
std::vector<NamedField> ListFields() {
  std::vector<NamedField> fields;
// The place comes from the player::Name constant, not from the macro's Offset argument, so the
// table and code using that constant address the same bytes.
#define PLAYER_FIELD(Type, Name, Offset) \
  fields.push_back({#Name, NumberType<Type>(), player::Name.offset, 0});
#define PLAYER_STR(Name, Offset, Width) \
  fields.push_back({#Name, FieldType::kStr, player::Name.offset, player::Name.width});
// The slot number is joined to the name, counting from 0: the first slot of Pocket becomes
// Pocket0.
#define PLAYER_SLOTS(Type, Name, Offset, Count)                                            \
  for (size_t slot = 0; slot < player::k##Name##Slots; ++slot) {                           \
    fields.push_back(                                                                      \
        {#Name + std::to_string(slot), NumberType<Type>(), player::Name(slot).offset, 0}); \
  }
#include "data/player_fields.def"
  return fields;
}

}  // namespace

std::span<const NamedField> RecordFields() {
  // Built on the first call and kept until the program ends, so the span and the pointers
  // FindField returns stay valid.
  static const std::vector<NamedField> fields = ListFields();
  return fields;
}

const NamedField* FindField(std::string_view name) {
  // Both sides are put in upper case, so "bankmoney" finds BankMoney.
  std::string wanted = UpperCase(name);
  for (const NamedField& field : RecordFields()) {
    if (UpperCase(field.name) == wanted) return &field;
  }
  return nullptr;
}

std::string TypeName(const NamedField& field) {
  switch (field.type) {
    case FieldType::kU8:
      return "u8";
    case FieldType::kI16:
      return "i16";
    case FieldType::kU16:
      return "u16";
    case FieldType::kI32:
      return "i32";
    case FieldType::kStr:
      return "Str[" + std::to_string(field.width) + "]";
  }
  return {};
}

int64_t LowestValue(FieldType type) {
  switch (type) {
    case FieldType::kI16:
      return INT16_MIN;
    case FieldType::kI32:
      return INT32_MIN;
    default:
      // The unsigned types start at 0; a Str field, which has no number range, lands here too.
      return 0;
  }
}

int64_t HighestValue(FieldType type) {
  switch (type) {
    case FieldType::kU8:
      return UINT8_MAX;
    case FieldType::kI16:
      return INT16_MAX;
    case FieldType::kU16:
      return UINT16_MAX;
    case FieldType::kI32:
      return INT32_MAX;
    case FieldType::kStr:
      // Not a limit on text: a Str field is bounded by its width.
      return 0;
  }
  return 0;
}

int64_t NumberOf(const PlayerRecord& record, const NamedField& field) {
  switch (field.type) {
    case FieldType::kU8:
      // The typed Field is rebuilt from the stored offset. Its type decides how many bytes are
      // read and whether they are signed, so it must match `field.type`.
      return record.Get(Field<uint8_t>{field.offset});
    case FieldType::kI16:
      return record.Get(Field<int16_t>{field.offset});
    case FieldType::kU16:
      return record.Get(Field<uint16_t>{field.offset});
    case FieldType::kI32:
      return record.Get(Field<int32_t>{field.offset});
    case FieldType::kStr:
      return 0;
  }
  return 0;
}

void SetNumber(PlayerRecord& record, const NamedField& field, int64_t value) {
  switch (field.type) {
    case FieldType::kU8:
      // The cast keeps only the low bits: an unchecked 256 would be stored here as 0.
      record.Set(Field<uint8_t>{field.offset}, static_cast<uint8_t>(value));
      break;
    case FieldType::kI16:
      record.Set(Field<int16_t>{field.offset}, static_cast<int16_t>(value));
      break;
    case FieldType::kU16:
      record.Set(Field<uint16_t>{field.offset}, static_cast<uint16_t>(value));
      break;
    case FieldType::kI32:
      record.Set(Field<int32_t>{field.offset}, static_cast<int32_t>(value));
      break;
    // A Str field is left as it was; its text is set through a StrField.
    case FieldType::kStr:
      break;
  }
}

}  // namespace keldo::admin
