#include "formula/values/evaluation_source.h"

#include "formula/values/value_context.h"

namespace {

// Contexts that carry a source of their own. Scopes nest, so the table is
// small and used as a stack.
struct SourceEntry {
    const ValueContext* context;
    EvaluationSource source;
};
constexpr int kMaxEntries = 64;
SourceEntry g_entries[kMaxEntries];
int g_count = 0;

int FindEntry(const ValueContext* context) {
    for (int i = g_count - 1; i >= 0; --i)
        if (g_entries[i].context == context) return i;
    return -1;
}

}  // namespace

EvaluationSource ContextEvaluationSource(const ValueContext* context) {
    for (const ValueContext* c = context; c; c = c->below) {
        int i = FindEntry(c);
        if (i >= 0) return g_entries[i].source;
    }
    return kEvalSourceProgram;
}

EvaluationSource CurrentEvaluationSource() { return ContextEvaluationSource(TopValueContext()); }

void SetContextEvaluationSource(const ValueContext* context, EvaluationSource source) {
    if (!context) return;
    int i = FindEntry(context);
    if (i >= 0) {
        g_entries[i].source = source;
        return;
    }
    // A table that is full keeps the sources it has: a context then inherits
    // the source below it, never one it was not given.
    if (g_count < kMaxEntries) g_entries[g_count++] = SourceEntry{context, source};
}

void ForgetEvaluationSource(const ValueContext* context) {
    int i = FindEntry(context);
    if (i < 0) return;
    for (int j = i; j + 1 < g_count; ++j) g_entries[j] = g_entries[j + 1];
    --g_count;
}

EvaluationSourceScope::EvaluationSourceScope(EvaluationSource source)
    : context_(TopValueContext()), hadOwn_(false), previous_(kEvalSourceProgram) {
    int i = FindEntry(context_);
    if (i >= 0) {
        hadOwn_ = true;
        previous_ = g_entries[i].source;
    }
    SetContextEvaluationSource(context_, source);
}

EvaluationSourceScope::~EvaluationSourceScope() {
    if (hadOwn_)
        SetContextEvaluationSource(context_, previous_);
    else
        ForgetEvaluationSource(context_);
}
