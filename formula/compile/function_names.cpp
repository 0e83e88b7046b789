#include "formula/compile/function_names.h"

#include "formula/values/function_table.h"

int FunctionNameOfId(WORD id, bool local, char* buffer, int size) {
    if (!IsBuiltinFunctionId(id)) {
        if (buffer && size > 0) buffer[0] = 0;
        return -1;
    }
    int n = GetFunctionListText(local ? kResFunctionLocalNames : kResFunctionNames,
                                static_cast<WORD>(id - kFunctionIdBase), buffer, size);
    return n > 0 ? n : -1;
}

int FixedArgumentCount(WORD id) {
    FunctionRecord record;
    return GetFunctionRecord(id, &record) ? record.minArguments : 0;
}
