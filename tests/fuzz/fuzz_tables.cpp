// The master tables' CSV format and the converters every reader goes through: any text gives
// rows that hold every column of the header, and each converter answers for each field.
#include "System/Data/MasterData.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = fuzz::text(data, size);
    std::vector<MasterRow> rows = MasterData::parse(text, "fuzz.csv");
    if (rows.empty()) return 0;
    const size_t columns = rows.front().size();
    for (const MasterRow& row : rows) {
        VORN_FUZZ_EXPECT(row.size() == columns);
        for (const auto& field : row) {
            convertString(row, field.first);
            convertInteger(row, field.first);
            convertFloat(row, field.first);
        }
    }
    return 0;
}
