// The members every object of the model has in its own slots: Application,
// Stat, ObjectType, EventList and PersistsEvents, and Document for the
// objects inside a document, as member-table callbacks.
#pragma once

#include "automation/base/automation_object.h"
#include "automation/base/member_results.h"

namespace object_members {

inline constexpr auto& GetApplication = MemberApplication;
inline constexpr auto& GetStat = MemberStat;
inline constexpr auto& GetEventList = MemberEventList;
inline constexpr auto& GetPersistsEvents = MemberPersistsEvents;

#define OBJECT_MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info)
// Of a DocumentContentObject: its document (1201 once retired).
OBJECT_MEMBER(GetDocument);
#undef OBJECT_MEMBER

template <DWORD kType>
HRESULT GetObjectType(void*, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultI2(result, static_cast<LONG>(kType));
}

}  // namespace object_members
