// A mail library for the tests: the three Simple MAPI calls the reader makes,
// which record their arguments and succeed.
#include "tests/windows/fake_mapi.h"

#include <windows.h>

namespace {

// Field order and types have to match the Simple MAPI recipient record, because the caller fills
// it through its own declaration.
struct RecipDesc {
  ULONG ulReserved;
  ULONG ulRecipClass;
  LPSTR lpszName;
  LPSTR lpszAddress;
  ULONG ulEIDSize;
  LPVOID lpEntryID;
};

struct Message {
  ULONG ulReserved;
  LPSTR lpszSubject;
  LPSTR lpszNoteText;
  LPSTR lpszMessageType;
  LPSTR lpszDateReceived;
  LPSTR lpszConversationID;
  ULONG flFlags;
  RecipDesc* lpOriginator;
  ULONG nRecipCount;
  RecipDesc* lpRecips;
  ULONG nFileCount;
  LPVOID lpFiles;
};

// One record per loaded library: it lasts across calls until a test resets it or the library is
// unloaded.
htmwin::FakeMapiCalls calls;

}  // namespace

extern "C" {

// The pointer leads into this library's own data, so it is good only while the library stays
// loaded.
htmwin::FakeMapiCalls* fakeMapiCalls() {
  return &calls;
}

ULONG WINAPI MAPILogon(ULONG_PTR window, LPSTR profile, LPSTR password, ULONG flags, ULONG reserved,
                       ULONG_PTR* session) {
  // The letters add up over calls, while the other fields keep only the latest call's values.
  calls.order += 'L';
  calls.logonWindow = window;
  calls.logonProfileNull = profile == nullptr;
  calls.logonPasswordNull = password == nullptr;
  calls.logonFlags = flags;
  calls.logonReserved = reserved;
  *session = htmwin::kFakeMapiSession;
  return 0;
}

ULONG WINAPI MAPISendMail(ULONG_PTR session, ULONG_PTR window, Message* message, ULONG flags,
                          ULONG reserved) {
  calls.order += 'S';
  calls.sendSession = session;
  calls.sendWindow = window;
  calls.sendFlags = flags;
  calls.sendReserved = reserved;
  // The text is copied, so the record does not depend on the caller's message after the call
  // returns.
  calls.subject = message->lpszSubject != nullptr ? message->lpszSubject : "(null)";
  calls.otherTextsNull = message->lpszNoteText == nullptr && message->lpszMessageType == nullptr &&
                         message->lpszDateReceived == nullptr &&
                         message->lpszConversationID == nullptr && message->ulReserved == 0;
  calls.messageFlags = message->flFlags;
  calls.originatorNull = message->lpOriginator == nullptr;
  calls.recipientCount = message->nRecipCount;
  // With any other recipient count the recipient fields keep their earlier values, so a test has
  // to check recipientCount too.
  if (message->nRecipCount == 1 && message->lpRecips != nullptr) {
    const RecipDesc& r = message->lpRecips[0];
    calls.recipientClass = r.ulRecipClass;
    calls.recipientName = r.lpszName != nullptr ? r.lpszName : "(null)";
    calls.recipientAddressNull = r.lpszAddress == nullptr && r.lpEntryID == nullptr;
    calls.recipientEntryIdSize = r.ulEIDSize;
  }
  calls.fileCount = message->nFileCount;
  calls.filesNull = message->lpFiles == nullptr;
  // Runs after the arguments are recorded and before the send returns, so a logon made from here
  // would add its L between this S and the O of the outer call.
  if (calls.duringSend != nullptr) calls.duringSend(calls.duringSendContext);
  return 0;
}

ULONG WINAPI MAPILogoff(ULONG_PTR session, ULONG_PTR window, ULONG flags, ULONG reserved) {
  calls.order += 'O';
  calls.logoffSession = session;
  calls.logoffWindow = window;
  // Joined so that a single comparison with 0 covers both arguments.
  calls.logoffFlags = flags | reserved;
  return 0;
}

}  // extern "C"
