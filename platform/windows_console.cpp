// How the program was started: by a double click, or from a command line.

#include <windows.h>
// After windows.h, which it needs.
#include <conio.h>
#include <tlhelp32.h>

#include "platform/system_platform.h"

namespace {

// The process whose id is pid, in a snapshot of them all.
bool findProcess(HANDLE snapshot, DWORD pid, PROCESSENTRY32W* entry) {
  entry->dwSize = sizeof *entry;
  for (BOOL more = Process32FirstW(snapshot, entry); more; more = Process32NextW(snapshot, entry))
    if (entry->th32ProcessID == pid) return true;
  return false;
}

bool startedByExplorer() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry;
  bool explorer = findProcess(snapshot, GetCurrentProcessId(), &entry) &&
                  findProcess(snapshot, entry.th32ParentProcessID, &entry) &&
                  lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0;
  CloseHandle(snapshot);
  return explorer;
}

}  // namespace

// A console that holds this process alone was made for it; cmd's, a
// script's or a scheduled task's holds them too, or there is none. A task
// can be given a console of its own, so Explorer must be the parent as well.
bool startedByDoubleClick() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 && startedByExplorer();
}

void waitForKey() { _getch(); }
