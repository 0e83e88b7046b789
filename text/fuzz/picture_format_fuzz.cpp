// The picture formatter on a picture and a value taken from arbitrary bytes:
// byte 0 picks the kind (number, measure, text, rounding, no value, a date
// field with an era entry), the next 8 bytes are the value, the rest is the
// picture (and, for texts and era entries, the text after its first NUL).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/modules.h"
#include "text/date_picture.h"
#include "text/field_formats.h"
#include "text/number_settings.h"
#include "text/picture_format.h"
#include "text/unit_table.h"
#include "text/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = [] {
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // month and day names
        CreateErrorTrace();
        return LoadUnitTable();
    }();
    (void)loaded;
    if (size < 9) return 0;
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    std::string rest(reinterpret_cast<const char*>(data + 9), size - 9);
    std::string picture = rest.c_str();
    std::string text = picture.size() < rest.size() ? rest.c_str() + picture.size() + 1 : "";
    PictureFormatter f;
    static const BYTE kUnits[] = {kUnitNone, kUnitFeetInches, kUnitPicaPoints, kUnitDMS, kUnitMinutes,
                                  kUnitInches, kUnitCentimeters, kUnitPercent, kUnitDateTime, kUnitDegrees};
    switch (data[0] % 6) {
    case 0: FormatNumberByPicture(&f, value, picture.c_str()); break;
    case 1: {
        UnitParts parts;
        BuildUnitParts(&parts, kUnits[(data[0] / 6) % (sizeof kUnits)], value);
        FormatUnitsByPicture(&f, parts, picture.c_str());
        break;
    }
    case 2: FormatTextByPicture(&f, text.c_str(), picture.c_str()); break;
    case 3: {
        double out;
        RoundToPicture(value, picture.c_str(), &out);
        break;
    }
    case 4:
        if (HasTextSection(picture.c_str())) FormatTextByPicture(&f, nullptr, picture.c_str());
        break;
    default: {
        // An era entry of the settings, a date picture and a field format.
        SetAppString(APPCB_OFFSET(GengoData1), text.c_str());
        char out[kFieldTextSize];
        FormatDateTimeField(value, static_cast<BYTE>(data[0] / 6), out, sizeof out);
        char shortOut[7];
        DateValue date;
        if (SerialToDateValue(value, &date) == 0) FormatDatePicture(date, picture.c_str(), shortOut, sizeof shortOut);
        break;
    }
    }
    return 0;
}
