// htmreader.dll as a Windows host sees it: its export table names exactly the
// eight entry points, at their ordinals, and the entry-point table it fills
// points into the module.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/windows/loaded_module.h"

namespace {

// The map holds only exports that have a name; one without a name shows up in functions alone, so
// a check needs both.
struct ExportTable {
  DWORD base = 0;
  DWORD functions = 0;
  std::map<std::string, DWORD> ordinals;  // name -> ordinal
};

// The export directory of the loaded image, read as the loader reads it.
ExportTable exportTable(HMODULE module) {
  // A loaded module's handle is its base address, so the image-relative offsets in the headers can
  // be added to it directly.
  const auto* image = reinterpret_cast<const uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  // DataDirectory lies at another offset in a 64-bit header, so this layout holds only for a
  // 32-bit module.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ExportTable table;
  // Without an export directory the table stays zero and nameless; going on would read the DOS
  // header as the directory.
  if (entry.VirtualAddress == 0) return table;
  const auto* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image + entry.VirtualAddress);
  table.base = dir->Base;
  table.functions = dir->NumberOfFunctions;
  const auto* names = reinterpret_cast<const DWORD*>(image + dir->AddressOfNames);
  const auto* indexes = reinterpret_cast<const WORD*>(image + dir->AddressOfNameOrdinals);
  // The two arrays run in parallel: names[i] leads to the name, and indexes[i] is its place in the
  // function table, counted from 0. With base 26, a name at index 5 has ordinal 31.
  for (DWORD i = 0; i < dir->NumberOfNames; ++i)
    table.ordinals[reinterpret_cast<const char*>(image + names[i])] = dir->Base + indexes[i];
  return table;
}

const std::map<std::string, DWORD> kEntryPoints = {
    {"htmGetReaderInterface", 26}, {"htmAllocateContext", 27}, {"htmFillBuffer", 28},
    {"htmFreeContext", 29},        {"htmGetSummaryInfo", 30},  {"htmGetURL", 31},
    {"htmHotspotHit", 32},         {"htmInitDoc", 33},
};

TEST(DllExports, NameExactlyTheEightEntryPointsAtOrdinals26To33) {
  const ExportTable table = exportTable(htmwin::readerModule());
  EXPECT_EQ(table.base, 26u);
  // Eight functions from base 26 fill 26 to 33; an extra nameless export would show here though
  // not in the map.
  EXPECT_EQ(table.functions, 8u);
  EXPECT_EQ(table.ordinals, kEntryPoints);
}

TEST(DllExports, OrdinalAndNameGiveTheSameEntryPoint) {
  for (const auto& [name, ordinal] : kEntryPoints) {
    const FARPROC byName = htmwin::readerEntry(name.c_str());
    ASSERT_NE(byName, nullptr) << name;
    // MAKEINTRESOURCEA makes the number a pointer value that GetProcAddress takes as an ordinal,
    // not as the address of a text.
    EXPECT_EQ(htmwin::readerEntry(MAKEINTRESOURCEA(ordinal)), byName) << name;
  }
  EXPECT_EQ(htmwin::readerEntry(MAKEINTRESOURCEA(25)), nullptr);
  EXPECT_EQ(htmwin::readerEntry(MAKEINTRESOURCEA(34)), nullptr);
  EXPECT_EQ(htmwin::readerEntry("getDocCharset"), nullptr);
}

TEST(DllExports, InterfaceTableHoldsTheExportedEntriesAndTheCharsetSlot) {
  using GetInterface = ReaderInterface*(HTM_CALL*)(ReaderInterface*);
  auto getInterface = htmwin::readerEntryAs<GetInterface>("htmGetReaderInterface");
  ASSERT_NE(getInterface, nullptr);
  ReaderInterface table{};
  ASSERT_EQ(getInterface(&table), &table);
  const auto entry = [](const char* name) {
    // The slots have different function types, so both sides are compared as plain addresses.
    return reinterpret_cast<void*>(htmwin::readerEntry(name));
  };
  EXPECT_EQ(reinterpret_cast<void*>(table.allocateContext), entry("htmAllocateContext"));
  EXPECT_EQ(reinterpret_cast<void*>(table.freeContext), entry("htmFreeContext"));
  EXPECT_EQ(reinterpret_cast<void*>(table.initDoc), entry("htmInitDoc"));
  EXPECT_EQ(reinterpret_cast<void*>(table.fillBuffer), entry("htmFillBuffer"));
  EXPECT_EQ(reinterpret_cast<void*>(table.getSummaryInfo), entry("htmGetSummaryInfo"));
  EXPECT_EQ(reinterpret_cast<void*>(table.getURL), entry("htmGetURL"));
  EXPECT_EQ(table.slot4, nullptr);
  EXPECT_EQ(table.slot6, nullptr);
  EXPECT_EQ(table.slot7, nullptr);
  // Slot 9 is not exported but lies in the module's image.
  MEMORY_BASIC_INFORMATION info{};
  // For an address inside a loaded image, AllocationBase is the image's base, the same value as
  // the module handle.
  ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(table.getDocCharset), &info, sizeof info), 0u);
  EXPECT_EQ(info.AllocationBase, htmwin::readerModule());
}

}  // namespace
