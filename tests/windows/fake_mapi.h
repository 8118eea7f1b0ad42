// What the test mail library (fake_mapi.cpp, built as MAPI32.DLL beside the
// tests) was called with.  The tests load it themselves and read the record
// through its export "fakeMapiCalls".
#pragma once

#include <cstdint>
#include <string>

namespace htmwin {

struct FakeMapiCalls {
  std::string order;  // one letter per call: L logon, S send, O logoff
  // Called from within MAPISendMail when set, as a user would click while
  // the compose dialog is open.
  void (*duringSend)(void* context) = nullptr;
  void* duringSendContext = nullptr;
  // MAPILogon
  uintptr_t logonWindow = 0;
  bool logonProfileNull = false;
  bool logonPasswordNull = false;
  uint32_t logonFlags = 0;
  uint32_t logonReserved = 0;
  // MAPISendMail
  uintptr_t sendSession = 0;
  uintptr_t sendWindow = 0;
  uint32_t sendFlags = 0;
  uint32_t sendReserved = 0;
  std::string subject;
  bool otherTextsNull = false;  // note, message type, date, conversation id
  uint32_t messageFlags = 0xFFFFFFFF;
  bool originatorNull = false;
  uint32_t recipientCount = 0;
  uint32_t recipientClass = 0;
  std::string recipientName;
  bool recipientAddressNull = false;
  uint32_t recipientEntryIdSize = 0xFFFFFFFF;
  uint32_t fileCount = 0xFFFFFFFF;
  bool filesNull = false;
  // MAPILogoff
  uintptr_t logoffSession = 0;
  uintptr_t logoffWindow = 0;
  uint32_t logoffFlags = 0xFFFFFFFF;
};

// The session handle the fake hands out.
inline constexpr uintptr_t kFakeMapiSession = 0x5E55;

}  // namespace htmwin
