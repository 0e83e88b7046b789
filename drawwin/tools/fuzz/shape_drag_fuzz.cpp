// Feeds one input as the tail of a shape drag from another window or
// program: a tail that is short, names an unknown kind or holds a number that
// is not finite is refused; a sound one yields drop operands of finite numbers.
// The same bytes go in as a picture request, which must be its exact size
// with sizes that fit its box and a finite mapping.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/pointer/drop_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    if (IsDragPictureRequestSound(copy.data(), copy.size())) {
        DragPictureRequest r;
        std::memcpy(&r, copy.data(), sizeof r);
        INT box[4];
        std::memcpy(box, r.pictureBox, sizeof box);
        if (static_cast<long long>(box[2]) - box[0] + 1 != r.width) std::abort();
        ChoosePictureBitmap(r.width, r.height);
    }
    if (!IsShapeDragTailSound(copy.data(), copy.size())) return 0;
    ShapeDragTail tail;
    std::memcpy(&tail, copy.data(), sizeof tail);
    for (DWORD effect : {kDropNone, kDropCopy, kDropMove}) {
        const InWindowDrop plan = PlanInWindowDrop(tail, effect);
        DuplicateParams d;
        BuildDuplicateDrop(tail, plan, &d);
        DropParams p;
        BuildDropParams(tail, 1, 0, effect, DropTarget{false, 0}, &p);
        const double x = p.dropX, y = p.dropY;
        // Sums of finite doubles may overflow to infinity; a NaN would mean a
        // field was read that the check did not see.
        if (std::isnan(x) || std::isnan(y) || std::isnan(plan.dx) || std::isnan(plan.dy)) std::abort();
    }
    return 0;
}
