// defdata.ini: the default channel data read survive their writer and a
// second reading; nothing else changes.
#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const auto before = fuzz::snapshot();
    fuzz::put_program_file(QStringLiteral("DefData.ini"), data, size);
    load_defdata();
    const auto expected = fuzz::snapshot();
    for (i16 e : expected->default_field_enabled)
        fuzz::require(e == 0 || e == 1, "an enable flag other than 0 or 1");
    before->default_field_enabled = expected->default_field_enabled;
    before->default_field_value = expected->default_field_value;
    fuzz::require_same(*before, state(), "defdata.ini changed more than the default data");

    save_defdata();
    state().default_field_enabled.fill(1);
    state().default_field_value.fill(-7);
    load_defdata();
    fuzz::require_same(*expected, state(), "default data do not survive defdata.ini");
    return 0;
}
