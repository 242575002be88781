// The scanner model the program works for: one of the five models, and what
// follows from it everywhere (the family whose grid columns, record field,
// key codes and menu walks apply, the delay and step choices, the speeds and
// the names shown).
//
// The settings store keeps the model as three flags, `bc785d` (the
// BC785D/BC796D family), `x96` (BC296D, BC796D, UBC3300) and `ubc33` (the
// UBC3300); they are derived from the model and read back into one, so they
// can never disagree.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/numbers.h"

namespace kyv {

// The two scanner families: the BC250D, BC296D and UBC3300, and the BC785D
// and BC796D. The value is the stored flag `bc785d`.
enum class Family : int { BC250D = 0, BC785D = 1 };

class ScannerModel {
  public:
    // In the order of the serial setup's model options.
    enum Id : int { BC250D = 0, BC785D = 1, BC296D = 2, BC796D = 3, UBC3300 = 4 };
    static constexpr int kCount = 5;

    constexpr ScannerModel() = default;
    constexpr ScannerModel(Id id) : id_(id) {}  // NOLINT: a model is named by its id

    // The model three stored flags name: the UBC3300 whenever `ubc33` is 1,
    // else by the family and `x96`.
    static constexpr ScannerModel from_flags(int bc785d, int x96, int ubc33) {
        if (ubc33 == 1) return UBC3300;
        if (bc785d == 1) return x96 == 1 ? BC796D : BC785D;
        return x96 == 1 ? BC296D : BC250D;
    }
    // The model of a model option 0..4 (BC250D for any other number).
    static constexpr ScannerModel from_code(int code) {
        return code >= 0 && code < kCount ? static_cast<Id>(code) : BC250D;
    }

    constexpr Id id() const { return id_; }
    // The model option of the serial setup (0..4).
    constexpr int code() const { return id_; }
    constexpr Family family() const {
        return id_ == BC785D || id_ == BC796D ? Family::BC785D : Family::BC250D;
    }
    // The same model in `family`: the BC250D and BC785D, and the BC296D and
    // BC796D, are each other's counterpart; the UBC3300 has the BC796D as
    // its counterpart in the other family.
    constexpr ScannerModel in_family(Family f) const {
        if (family() == f) return *this;
        switch (id_) {
            case BC250D:
                return BC785D;
            case BC785D:
                return BC250D;
            case BC296D:
            case UBC3300:
                return BC796D;
            case BC796D:
                return BC296D;
        }
        return *this;
    }

    // The stored flags.
    constexpr i16 bc785d() const { return family() == Family::BC785D ? 1 : 0; }
    constexpr i16 x96() const { return id_ == BC296D || id_ == BC796D || id_ == UBC3300 ? 1 : 0; }
    constexpr i16 ubc33() const { return id_ == UBC3300 ? 1 : 0; }

    // "BC250D", "BC785D", "BC296D", "BC796D", "UBC3300".
    QString name() const;

    // ---- channel fields (the channel-field table tells what each field is)

    // Whether the grid shows memory field `field` (1..12) in a column.
    bool has_field(int field) const;
    // The memory field of the record flag the model uses: 4 on the BC785D
    // family, 6 on the BC250D family.
    constexpr int record_field() const { return family() == Family::BC785D ? 4 : 6; }
    // Whether the model takes code `code` of memory field `field`: for the
    // delay and the step the codes of its choices; every code of the other
    // coded fields; any text of the frequency, the tag and the comment.
    bool takes(int field, const QString& code) const;
    // The delay texts the model offers, in code order: "None", "2" on the
    // BC250D family; "None", "1", "2", "4", "Inf.", "-2", "-5", "-10" on the
    // BC785D family.
    QStringList delay_choices() const;
    // The step codes the model offers, in list order ("5.0", "6.25" where
    // the model has it, "7.5", "10.0", "12.5", "20.0" on the UBC3300,
    // "25.0", "50.0", "100.0", "Auto"), and their texts.
    std::vector<int> step_codes() const;
    QStringList step_choices() const;

    // ---- serial link

    // The highest speed the model takes: 57600 baud for the BC296D and
    // BC796D, 19200 for the others.
    constexpr i32 max_baud() const { return id_ == BC296D || id_ == BC796D ? 57600 : 19200; }

    bool operator==(const ScannerModel&) const = default;

  private:
    Id id_ = BC250D;
};

}  // namespace kyv
