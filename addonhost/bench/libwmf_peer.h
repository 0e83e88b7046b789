// The benchmarks' reference: libwmf opens the bytes of a placeable metafile
// from memory, scans them for their bounds and plays them into one of its
// devices, which `setup` prepares (output, size, bounds) between the scan
// and the play. False when libwmf refuses the bytes or the device.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include <libwmf/api.h>

#include "platform/types.h"

namespace picture_bench {

inline bool PlayThroughLibwmf(const std::vector<BYTE>& file, void (*device)(wmfAPI*),
                              const std::function<void(wmfAPI*, const wmfD_Rect&)>& setup) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = device;
    if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return false;
    }
    // libwmf reads the bytes without writing them.
    auto* bytes = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(file.data()));
    wmfD_Rect bbox;
    wmf_error_t e = wmf_mem_open(api, bytes, static_cast<long>(file.size()));
    if (e == wmf_E_None) e = wmf_scan(api, 0, &bbox);
    if (e == wmf_E_None) {
        setup(api, bbox);
        e = wmf_play(api, 0, &bbox);
    }
    wmf_mem_close(api);
    wmf_api_destroy(api);
    return e == wmf_E_None;
}

}  // namespace picture_bench
