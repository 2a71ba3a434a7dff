// shopfront-procstat: one line of figures about a running Windows process, for the long-run
// test, which reads them from Linux through Wine: its threads (a Toolhelp snapshot), its open
// handles, its working set and peak working set in bytes. Wine answers GetProcessHandleCount
// with 0, so the handles are counted in the system's handle table when it does.
//
//   shopfront-procstat.exe NAME.exe   the figures of the one process with this file name
//   prints: pid=N threads=N handles=N working_set=N peak_working_set=N
// Exit code 1 when no such process runs or its figures cannot be read.

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

DWORD FindProcess(const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, name) == 0) {
      found = entry.th32ProcessID;
      break;
    }
  }
  CloseHandle(snapshot);
  return found;
}

long CountThreads(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  long count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == pid) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// The system handle table's layout (SystemHandleInformation, class 16), as ntdll fills it.
struct SystemHandleEntry {
  ULONG owner_pid;
  BYTE object_type;
  BYTE flags;
  USHORT value;
  PVOID object;
  ACCESS_MASK access;
};
struct SystemHandleTable {
  ULONG count;
  SystemHandleEntry entries[1];
};
using QuerySystemInformation = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

long CountHandlesInSystemTable(DWORD pid) {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto query = ntdll ? reinterpret_cast<QuerySystemInformation>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                     : nullptr;
  if (!query) return -1;
  std::vector<unsigned char> buffer(1 << 20);
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status < 0) return -1;
    const auto* table = reinterpret_cast<const SystemHandleTable*>(buffer.data());
    long count = 0;
    for (ULONG i = 0; i < table->count; ++i) {
      if (table->entries[i].owner_pid == pid) ++count;
    }
    return count;
  }
  return -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: shopfront-procstat NAME.exe\n", stderr);
    return 2;
  }
  const DWORD pid = FindProcess(argv[1]);
  if (pid == 0) {
    std::fprintf(stderr, "no process %ls\n", argv[1]);
    return 1;
  }
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) {
    std::fprintf(stderr, "cannot open process %lu\n", static_cast<unsigned long>(pid));
    return 1;
  }
  DWORD handles = 0;
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  const bool ok = GetProcessHandleCount(process, &handles) && GetProcessMemoryInfo(process, &memory, sizeof(memory));
  CloseHandle(process);
  const long threads = CountThreads(pid);
  const long counted = ok && handles == 0 ? CountHandlesInSystemTable(pid) : static_cast<long>(handles);
  if (!ok || threads < 0 || counted < 0) {
    std::fputs("cannot read the figures\n", stderr);
    return 1;
  }
  std::printf("pid=%lu threads=%ld handles=%ld working_set=%llu peak_working_set=%llu\n",
              static_cast<unsigned long>(pid), threads, counted,
              static_cast<unsigned long long>(memory.WorkingSetSize),
              static_cast<unsigned long long>(memory.PeakWorkingSetSize));
  return 0;
}
