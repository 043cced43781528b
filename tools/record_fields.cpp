#include "record_fields.h"

#include "base/text.h"

namespace keldo::admin {
namespace {

constexpr NamedField U8(std::string_view name, Field<uint8_t> field) {
  return {name, FieldType::kU8, field.offset, 0};
}
constexpr NamedField I16(std::string_view name, Field<int16_t> field) {
  return {name, FieldType::kI16, field.offset, 0};
}
constexpr NamedField U16(std::string_view name, Field<uint16_t> field) {
  return {name, FieldType::kU16, field.offset, 0};
}
constexpr NamedField I32(std::string_view name, Field<int32_t> field) {
  return {name, FieldType::kI32, field.offset, 0};
}
constexpr NamedField Str(std::string_view name, StrField field) {
  return {name, FieldType::kStr, field.offset, field.width};
}

using namespace player;

constexpr NamedField kFields[] = {
    U8("PlayerNo", PlayerNo),
    Str("RealName", RealName),
    Str("Alias", Alias),
    U8("Rank", Rank),
    U8("Sex", Sex),
    I16("Health", Health),
    I16("Esteem", Esteem),
    U8("Weapon", Weapon),
    U8("Gear", Gear),
    I32("PocketMoney", PocketMoney),
    I32("BankMoney", BankMoney),
    U8("MostWanted", MostWanted),
    U8("Pocket0", Pocket(0)),
    U8("Pocket1", Pocket(1)),
    U8("Pocket2", Pocket(2)),
    U8("Pocket3", Pocket(3)),
    U8("Pocket4", Pocket(4)),
    U8("Pocket5", Pocket(5)),
    U8("Pocket6", Pocket(6)),
    U8("Pocket7", Pocket(7)),
    U8("Pocket8", Pocket(8)),
    U8("Pocket9", Pocket(9)),
    I16("TotalHours", TotalHours),
    U16("AtmPin", AtmPin),
    U8("AtmLocked", AtmLocked),
    U8("LossExemptA", LossExemptA),
    U8("LossExemptB", LossExemptB),
    U8("MoneyOnGround", MoneyOnGround),
    U8("SabotagedToday", SabotagedToday),
    U8("AtmHackedToday", AtmHackedToday),
    U8("DiceWon", DiceWon),
    U8("PayoffTaken", PayoffTaken),
    U8("PillTaken", PillTaken),
    U8("ChoiceMark", ChoiceMark),
    U8("FoughtToday", FoughtToday),
    U8("MoneyFound", MoneyFound),
    U8("ChiefNotice", ChiefNotice),
    I16("HoursLost", HoursLost),
    I16("HoursUsed", HoursUsed),
    I16("HoursLostTotal", HoursLostTotal),
    I16("BonusHours", BonusHours),
    I16("DailyHours", DailyHours),
    I16("PocketValue0", PocketValue(0)),
    I16("PocketValue1", PocketValue(1)),
    I16("PocketValue2", PocketValue(2)),
    I16("PocketValue3", PocketValue(3)),
    I16("PocketValue4", PocketValue(4)),
    I16("PocketValue5", PocketValue(5)),
    I16("PocketValue6", PocketValue(6)),
    I16("PocketValue7", PocketValue(7)),
    I16("PocketValue8", PocketValue(8)),
    I16("PocketValue9", PocketValue(9)),
    I16("Arrests", Arrests),
    I16("Kills", Kills),
    U8("DiceGames", DiceGames),
    U8("PartnerNo", PartnerNo),
    U8("RequestedPartner", RequestedPartner),
    U8("AtmHacks", AtmHacks),
    Str("PartnerName", PartnerName),
    I16("Weight", Weight),
};

}  // namespace

std::span<const NamedField> RecordFields() {
  return kFields;
}

const NamedField* FindField(std::string_view name) {
  std::string wanted = UpperCase(name);
  for (const NamedField& field : kFields) {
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
      return 0;
  }
  return 0;
}

int64_t NumberOf(const PlayerRecord& record, const NamedField& field) {
  switch (field.type) {
    case FieldType::kU8:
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
    case FieldType::kStr:
      break;
  }
}

}  // namespace keldo::admin
