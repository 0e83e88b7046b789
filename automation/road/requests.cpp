/*
 * Runs requests as actions: FindRequest turns a header's code and kind into a command, Begin opens
 * an action on the context's window and target, and the command is then run, tested or measured.
 * CheckRequest and RequestSize follow the same path as Run up to that last step. An action that
 * Begin opened has to be ended, by EndAction or by RunAction, and an entry that FindRequest
 * returned has to reach UninstallPropertyHandler. A null context is allowed: the action then has
 * no target and the session is 0.
 */
#include "automation/road/requests.h"

#include <cstring>

#include "automation/road/document_walks.h"
#include "automation/road/property_requests.h"
#include "automation/road/request_context.h"
#include "automation/road/request_services.h"
#include "dialogs/engine/dialog_runner.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {
constexpr WORD kErrNoActionPossible = 2210;

// The 6-byte head, and the pointer only in mode 1 (an inline record may be
// shorter than a pointer).
RequestHeader HeaderOf(const void* record) {
    RequestHeader h{};
    std::memcpy(&h, record, kRequestHeadSize);
    if (h.mode == kBufferPointer) std::memcpy(&h.buffer, static_cast<const BYTE*>(record) + kRequestHeadSize, sizeof h.buffer);
    // The high nibble is dropped, so 0x14 reads as kind 4.
    h.kind &= 0x0F;
    return h;
}

bool KindAllowed(WORD mask, WORD kind) {
    // Mask 0 accepts any kind, even 0 or 15. Otherwise the kind must be a single bit of the mask:
    // with mask 5, kind 4 passes, while kind 5 fails because 5 & 4 is not 0.
    return mask == 0 || (kind != 0 && (kind & (kind - 1)) == 0 && (mask & kind) == kind);
}

// The record a header addresses: inline after the head, or at its pointer.
WORD RecordOf(void* header, const RequestHeader& h, BYTE** record) {
    switch (h.mode) {
    // Size 0 gives a null record in either mode, so later code needs to test just the pointer for
    // a missing record.
    case kBufferInline: *record = h.size ? static_cast<BYTE*>(header) + kRequestHeadSize : nullptr; return 0;
    case kBufferPointer: *record = h.size ? h.buffer : nullptr; return 0;
    case 2:
    case 4:
    case 8: return kErrReqNotImplemented;
    default: return kErrReqBufferMode;
    }
}

// The sheet new shapes go into, as a drawing window names it in its target
// record: the target's group by its id, else 0, the page or master itself.
WORD ParentSheetOf(const RequestTarget& t) { return t.shapeIndex == 0xFFFF ? 0 : t.shapeIndex; }

// Begins the action of a request with the context's window and target.
WORD Begin(RequestContext* c, WORD command, CommandProperties* props, ActionContext* action) {
    HWND window = ContextWindow(c);
    DWORD target[10] = {};
    const DWORD* targetRecord = nullptr;
    DocumentRecord* document = nullptr;
    ObjectHandle operand = 0;
    if (c && c->target.object) {
        target[0] = c->target.object;
        target[1] = ParentSheetOf(c->target);
        targetRecord = target;
        document = c->target.document;
        // The shapes the target's actions chose, over the target's group.
        if (ContextSelection(c, true)) operand = c->target.selection;
    }
    return BeginAction(command, kSourceAutomation, operand, targetRecord, document, window, window, nullptr, props, action);
}

// The size a request's record needs under a kind: 0 for none, the command's
// parameter size otherwise (0xFFFF any).
WORD NeededSize(const RequestTableEntry& e, WORD kind, const CommandProperties& props) {
    // Kind 8 on a row with a kinds mask runs without a required record: request 402 needs none
    // under kind 8, but the size of its alternate 1283 under kind 4.
    if (!(e.flags & kReqBuffer) || (kind == kKindOwnCommand && RequestKindsMask(e.flags))) return 0;
    return props.parameterSize;
}

WORD Run(RequestContext* c, void* headerBytes, const RequestHeader& h) {
    const WORD kind = h.kind;
    if (h.code & kDirectCommandBit) {
        // A direct command takes no record: it must be kind 4 in pointer mode with a null buffer.
        // Code 0x8405 then runs command 0x405, 1029.
        if (kind != kKindRun || h.mode != kBufferPointer || h.buffer) return kErrReqNotImplemented;
        CommandProperties props;
        ActionContext action;
        if (WORD e = Begin(c, h.code & 0x7FFF, &props, &action)) return e;
        if (!IsActionEnabled(&props, &action, 0, 0)) {
            EndAction(&action);
            return kErrReqDisabled;
        }
        return RunAction(kPhaseDo, &props, &action, nullptr, nullptr);
    }
    WORD command = 0;
    const RequestTableEntry* e = nullptr;
    // Kinds 2 and 8 get the row's own command, others its alternate: request 420 runs 1026 under
    // kind 2 and 1300 under kind 1.
    WORD err = FindRequest(h, kind != kKindWrite && kind != kKindOwnCommand, &command, &e);
    if (err) {
        if (e) UninstallPropertyHandler(command, e);
        return err;
    }
    BYTE* record = nullptr;
    CommandProperties props;
    ActionContext action;
    bool begun = false;
    // From here errors are carried in err instead of returned, so that the action and the property
    // handler are released at the end.
    err = RecordOf(headerBytes, h, &record);
    if (!err) {
        err = Begin(c, command, &props, &action);
        begun = !err;
    }
    if (!err && !IsActionEnabled(&props, &action, 0, 0)) err = kErrReqDisabled;
    const WORD need = err ? 0 : NeededSize(*e, kind, props);
    // The session takes four bytes at offset 2, so the record needs 2 + 4 = 6. The copy of the
    // session below relies on this check.
    if (!err && (e->flags & kReqSession) && (!record || h.size < 6)) err = kErrReqBadPacket;
    if (!err && need && (!record || h.size < 2 || (need != kParamAnySize && h.size < need))) err = kErrReqBufferSize;
    if (!err && record && h.size >= 2) {
        // The record's first word becomes its size: 17 needed and 40 sent gives 17, while a
        // command taking any size gets 40.
        const WORD written = need && need != kParamAnySize ? need : h.size;
        std::memcpy(record, &written, 2);
    }
    if (!err && (e->flags & kReqSession)) {
        // Replaces whatever the caller put there. The property services look up their context by
        // this value.
        const DWORD session = c ? c->handle : 0;
        std::memcpy(record + kRecordSession, &session, 4);
    }
    if (!err) {
        const WORD mask = RequestKindsMask(e->flags);
        const bool service = (e->flags & kReqOperandService) && mask == 0;
        void* operand = (e->flags & kReqBuffer) ? record : nullptr;
        begun = false;  // the runs below end the action
        // One plain run serves kind 8, and also rows with mask 0 and no operand service, such as
        // request 2, whatever the kind.
        if (kind == kKindOwnCommand || (!(e->flags & kReqOperandService) && mask == 0)) {
            err = RunAction(kPhaseDo, &props, &action, operand, nullptr);
        } else {
            // Phase 7 alone answers kind 1 and the service rows, such as 1050. Kind 2 goes on to
            // kPhaseEditOnly with the same action and record, so its action stays open here unless
            // phase 7 failed.
            if (service || kind == kKindRead || kind == kKindWrite) {
                ActionBlock result;
                result.type = kResultBlockType;
                err = RunActionPhase7(&props, &action, operand, &result);
                if (err || service || kind == kKindRead) EndAction(&action);
            }
            if (!err && !(service || kind == kKindRead)) {
                if (kind == kKindWrite)
                    err = RunAction(kPhaseEditOnly, &props, &action, operand, nullptr);
                else if (kind == kKindRun)
                    err = RunAction(kPhaseDo, &props, &action, operand, nullptr);
                else {
                    EndAction(&action);
                    err = kErrReqBadPacket;
                }
            }
        }
    }
    // Still set only when a check failed after Begin and before the runs.
    if (begun) EndAction(&action);
    if (err == kErrNoActionPossible) err = kErrReqNotImplemented;
    UninstallPropertyHandler(command, e);
    return err;
}
}  // namespace

WORD FindRequest(const RequestHeader& h, bool useAlternates, WORD* command, const RequestTableEntry** entry) {
    *command = kPropertyCommand;
    *entry = nullptr;
    const RequestTableEntry* e = FindRequestEntry(h.code);
    if (!e) return kErrReqUnknown;
    const WORD kind = h.kind & 0x0F;
    const WORD mask = RequestKindsMask(e->flags);
    if (!KindAllowed(mask, kind)) return kErrReqKind;
    // Rows 404, 422 and 467 lack the implemented bit but have a mask, so they work under kind 8
    // and answer 3150 under the other kinds.
    if (!(e->flags & kReqImplemented) && !(kind == kKindOwnCommand && mask)) return kErrReqNotImplemented;
    if (e->command == kPropertyCommand) {
        // The entry is set only once the handler is installed, so a null entry tells callers there
        // is nothing to uninstall.
        WORD err = InstallPropertyHandler(h.code, command);
        if (!err) *entry = e;
        return err;
    }
    *entry = e;
    // Without the kNoAlternate test, AlternateCommand would answer 0 and that would become the
    // command.
    const WORD alternate = RequestAlternate(e->flags);
    *command = useAlternates && alternate != kNoAlternate ? AlternateCommand(alternate) : e->command;
    return 0;
}

WORD ExecuteRequest(DWORD context, void* header) {
    if (!header) return kErrReqBadPacket;
    return Run(FindRequestContext(context), header, HeaderOf(header));
}

WORD CheckRequest(DWORD context, void* header) {
    if (!header) return 0;
    const RequestHeader h = HeaderOf(header);
    WORD command = 0;
    const RequestTableEntry* e = nullptr;
    // Failures answer 0 here, not their status code. Direct command codes are not in the table and
    // so answer 0 too.
    if (FindRequest(h, h.kind != kKindWrite && h.kind != kKindOwnCommand, &command, &e)) return 0;
    CommandProperties props;
    ActionContext action;
    bool enabled = false;
    if (Begin(FindRequestContext(context), command, &props, &action) == 0) {
        enabled = IsActionEnabled(&props, &action, 0, 0);
        EndAction(&action);
    }
    UninstallPropertyHandler(command, e);
    return enabled ? kErrReqYes : 0;
}

WORD RequestSize(DWORD context, void* header) {
    if (!header) return kErrReqBadPacket;
    const RequestHeader h = HeaderOf(header);
    BYTE* record = nullptr;
    if (WORD e = RecordOf(header, h, &record)) return e;
    if (!record || h.size < 2) return kErrReqBufferSize;
    RequestContext* c = FindRequestContext(context);
    // The size under one kind: the command's operand size, at least 2. A
    // query over every kind sizes the alternate command where there is one.
    auto sizeUnder = [&](WORD kind, WORD* size) -> WORD {
        RequestHeader k = h;
        k.kind = static_cast<BYTE>(kind);
        WORD command = 0;
        const RequestTableEntry* e = nullptr;
        const bool alternates = h.kind == kKindAny || (kind != kKindWrite && kind != kKindOwnCommand);
        WORD err = FindRequest(k, alternates, &command, &e);
        CommandProperties props;
        ActionContext action;
        if (!err) err = Begin(c, command, &props, &action);
        if (!err) {
            WORD need = NeededSize(*e, kind, props);
            *size = need == kParamAnySize ? 2 : need;
            EndAction(&action);
        }
        // Runs even when Begin failed, since FindRequest may already have installed a handler.
        if (e) UninstallPropertyHandler(command, e);
        return err;
    };
    WORD size = 2, err = 0;
    if (h.kind == kKindAny) {
        const RequestTableEntry* e = FindRequestEntry(h.code);
        if (!e) return kErrReqUnknown;
        const WORD mask = RequestKindsMask(e->flags);
        bool any = false;
        // The largest size over the row's kinds wins, and one kind that can be sized is enough.
        // Kind 8 comes first so that a row with mask 0 is sized once: NeededSize then gives the
        // full parameter size and the loop ends.
        for (WORD kind : {kKindOwnCommand, kKindRun, kKindWrite, kKindRead}) {
            if (mask && !(mask & kind)) continue;
            WORD one = 0;
            if (sizeUnder(kind, &one) == 0) {
                any = true;
                if (one > size) size = one;
            }
            if (!mask) break;  // the size without kind
        }
        if (!any) err = kErrReqNotImplemented;
    } else {
        err = sizeUnder(h.kind, &size);
    }
    if (err) return err;
    // The answer goes into the record's first word, so it is never below that word's own 2 bytes.
    if (size < 2) size = 2;
    std::memcpy(record, &size, 2);
    return 0;
}

bool IsRequestPermittedBelowFull(const void* header) {
    if (!header) return false;
    const RequestHeader h = HeaderOf(header);
    const RequestTableEntry* e = FindRequestEntry(h.code);
    if (!e) return false;
    if (e->flags & kReqOperandService) return true;
    // Request 210 (mask 5) passes with kind 1 but not with kind 4; request 2 has mask 0 and no
    // operand service and does not pass.
    return RequestKindsMask(e->flags) && (h.kind == kKindRead || h.kind == kKindWrite);
}

WORD ExecutePropertyRequest(DWORD context, const BYTE* body, WORD size) {
    constexpr WORD kBody = 17;
    if (!body || size < kBody) return kErrReqBadPacket;
    BYTE record[kBody];
    std::memcpy(record, body, kBody);
    // Run writes the size into the record, so it gets a copy of the first 17 bytes and the
    // caller's body stays unchanged. Row 1050 has mask 0 and the operand service, so just phase 7
    // runs.
    RequestHeader h{1050, kKindRead, kBufferPointer, kBody, record};
    return Run(FindRequestContext(context), &h, h);
}

WORD AutomationAlertResponse() {
    const int value = GetAlertResponse();
    // The range test comes before the cast because 65537 would otherwise be cut to 1 and pass for
    // a button.
    return value > 0 && value <= 0xFFFF ? static_cast<WORD>(value) : 0;
}
