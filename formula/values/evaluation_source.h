// Who started an evaluation: a user's event, a recalculation, Automation or
// the program itself. The action functions are gated on it. The source is
// kept with the value context on top of the stack; a context pushed inside
// an evaluation (a string evaluated as a formula, EVALTEXT, a nested
// evaluation of any kind) inherits the source of the context below it, so a
// formula built from text never runs with more standing than its caller.
#pragma once

#include "platform/types.h"

struct ValueContext;

enum EvaluationSource : BYTE {
    kEvalSourceProgram = 0,     // nothing recorded: the program's own work
    kEvalSourceUserEvent = 1,   // an event the user triggered (a double-click, a menu action)
    kEvalSourceRecalc = 2,      // recalculation of dependent cells
    kEvalSourceAutomation = 3,  // a request from Automation or an add-on
};

// The source recorded for a context, or inherited from the nearest context
// below it that has one; kEvalSourceProgram when none has.
EvaluationSource ContextEvaluationSource(const ValueContext* context);
// The source of the evaluation in progress (the top of the stack).
EvaluationSource CurrentEvaluationSource();
// Records the source for a context that is on the stack; it is forgotten when
// the context is popped (ForgetEvaluationSource, called by the pop's owner).
void SetContextEvaluationSource(const ValueContext* context, EvaluationSource source);
void ForgetEvaluationSource(const ValueContext* context);

// Sets the source on the top context for the life of the scope and restores
// the previous one after; the entry points of recalculation, events and
// Automation wrap their evaluations in one.
class EvaluationSourceScope {
public:
    explicit EvaluationSourceScope(EvaluationSource source);
    ~EvaluationSourceScope();
    EvaluationSourceScope(const EvaluationSourceScope&) = delete;
    EvaluationSourceScope& operator=(const EvaluationSourceScope&) = delete;

private:
    const ValueContext* context_;
    bool hadOwn_;
    EvaluationSource previous_;
};
