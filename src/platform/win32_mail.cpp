// Mail on Windows: Simple MAPI, from the system's mail library loaded for the
// one message and released after it.  The records and function types below
// are those of the Simple MAPI interface, declared here for the three calls
// the reader makes.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

struct MapiRecipDesc {
  ULONG ulReserved;
  ULONG ulRecipClass;
  LPSTR lpszName;
  LPSTR lpszAddress;
  ULONG ulEIDSize;
  LPVOID lpEntryID;
};

struct MapiMessage {
  ULONG ulReserved;
  LPSTR lpszSubject;
  LPSTR lpszNoteText;
  LPSTR lpszMessageType;
  LPSTR lpszDateReceived;
  LPSTR lpszConversationID;
  ULONG flFlags;
  MapiRecipDesc* lpOriginator;
  ULONG nRecipCount;
  MapiRecipDesc* lpRecips;
  ULONG nFileCount;
  LPVOID lpFiles;
};

using MapiSession = ULONG_PTR;
using MapiLogonProc = ULONG(WINAPI*)(ULONG_PTR uiParam, LPSTR profile, LPSTR password, ULONG flags,
                                     ULONG reserved, MapiSession* session);
using MapiSendMailProc = ULONG(WINAPI*)(MapiSession session, ULONG_PTR uiParam,
                                        MapiMessage* message, ULONG flags, ULONG reserved);
using MapiLogoffProc = ULONG(WINAPI*)(MapiSession session, ULONG_PTR uiParam, ULONG flags,
                                      ULONG reserved);

constexpr ULONG kMapiTo = 1;
constexpr ULONG kMapiLogonUi = 0x1;
constexpr ULONG kMapiNewSession = 0x2;
constexpr ULONG kMapiDialog = 0x8;

// The mail-system setting is read into eight bytes; one more keeps a
// terminator after them, as the data need not end in one.
constexpr DWORD kSettingBytes = 8;

// An entry point of `library` as the function type it has.
template <typename Proc>
Proc entryPoint(HMODULE library, const char* name) {
  FARPROC proc = GetProcAddress(library, name);
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

int32_t mailAvailable() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return 0;
  if (version.dwMajorVersion < 3 || (version.dwMajorVersion == 3 && version.dwMinorVersion <= 51))
    return static_cast<int32_t>(GetProfileIntA("Mail", "MAPI", 0));
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return 0;
  char setting[kSettingBytes + 1] = {};
  DWORD size = kSettingBytes;
  const LONG read =
      RegQueryValueExA(key, "MAPI", nullptr, nullptr, reinterpret_cast<BYTE*>(setting), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return 0;
  setting[size < kSettingBytes ? size : kSettingBytes] = '\0';
  return lstrcmpA(setting, "1") == 0 ? 1 : 0;
}

void sendMail(void* hostWindow, const char* address) {
  HMODULE library = LoadLibraryA("MAPI32.DLL");
  if (library == nullptr) return;
  auto logon = entryPoint<MapiLogonProc>(library, "MAPILogon");
  auto logoff = logon != nullptr ? entryPoint<MapiLogoffProc>(library, "MAPILogoff") : nullptr;
  auto send = logoff != nullptr ? entryPoint<MapiSendMailProc>(library, "MAPISendMail") : nullptr;
  if (send != nullptr) {
    // The mail library only reads the texts it is given.
    char* text = const_cast<char*>(address);
    MapiRecipDesc recipient{0, kMapiTo, text, nullptr, 0, nullptr};
    MapiMessage message{0, text,    nullptr, nullptr,    nullptr, nullptr,
                        0, nullptr, 1,       &recipient, 0,       nullptr};
    const auto window = reinterpret_cast<ULONG_PTR>(hostWindow);
    MapiSession session = 0;
    logon(window, nullptr, nullptr, kMapiLogonUi | kMapiNewSession, 0, &session);
    send(session, window, &message, kMapiDialog, 0);
    logoff(session, window, 0, 0);
  }
  FreeLibrary(library);
}
