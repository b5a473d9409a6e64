// What the built Ordalis.xnt file carries: PE32 DLL for i386, one export, system imports only,
// hardening flags, the version resource and the string table.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Reads the file as it lies on disk, without the loader. The pointers it hands out lead into
// bytes_ and last as long as the object. valid() must have answered true before the other methods
// are used, since they follow the headers without checking them.
class pe_file {
public:
    // Binary mode, because text mode on Windows would change line ends and stop at a 0x1A byte. A
    // file that cannot be opened leaves bytes_ empty, which valid() refuses.
    explicit pe_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }

    bool valid() const {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER))
            return false;
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        // The order matters: e_lfanew is used once the DOS signature is right, and nt() is read
        // once its headers are known to fit in the file.
        return dos->e_magic == IMAGE_DOS_SIGNATURE &&
               static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) <=
                   bytes_.size() &&
               nt()->Signature == IMAGE_NT_SIGNATURE;
    }
    const IMAGE_NT_HEADERS32* nt() const {
        return at<IMAGE_NT_HEADERS32>(static_cast<std::size_t>(at<IMAGE_DOS_HEADER>(0)->e_lfanew));
    }
    const IMAGE_DATA_DIRECTORY& directory(int index) const {
        return nt()->OptionalHeader.DataDirectory[index];
    }
    // Addresses in the headers count from the image as loaded, where sections lie at other
    // distances than in the file, so they must be translated first.
    template <typename T>
    const T* at_rva(DWORD rva) const {
        return at<T>(offset_of(rva));
    }
    // Copies up to the first zero byte.
    std::string string_at(DWORD rva) const { return at_rva<char>(rva); }

private:
    template <typename T>
    const T* at(std::size_t offset) const {
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }
    std::size_t offset_of(DWORD rva) const {
        const auto* first = IMAGE_FIRST_SECTION(nt());
        for (WORD i = 0; i < nt()->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = first[i];
            // A section at address 0x2000 with its data at 0x600 in the file turns RVA 0x2010 into
            // offset 0x610. The end of the range belongs to the next section.
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        // Marks the test as failed but lets it run on; the 0 makes the caller read the start of
        // the file, so whatever fails after this message follows from it.
        ADD_FAILURE() << "RVA " << rva << " lies in no section";
        return 0;
    }

    std::vector<char> bytes_;
};

class ModuleImage : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use the headers
    // freely.
    void SetUp() override { ASSERT_TRUE(image.valid()) << path; }
    // Must stay before image: members are initialised in the order of declaration, and image reads
    // the path.
    std::string path = test::beside_program("Ordalis.xnt");
    pe_file image{path};
};

TEST_F(ModuleImage, IsA32BitDllForI386) {
    EXPECT_EQ(image.nt()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(image.nt()->FileHeader.Characteristics & IMAGE_FILE_DLL);
    // The magic number tells the 32-bit optional header from the 64-bit one; pe_file reads the
    // fields by the 32-bit layout.
    EXPECT_EQ(image.nt()->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
}

TEST_F(ModuleImage, HasAslrAndDep) {
    const WORD flags = image.nt()->OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
}

TEST_F(ModuleImage, ExportsOnlyTheDecoratedActivationEntry) {
    const IMAGE_DATA_DIRECTORY& dir = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    const auto* exports = image.at_rva<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
    EXPECT_EQ(image.string_at(exports->Name), "Ordalis.xnt");
    // This counts exports by ordinal as well, NumberOfNames the named ones; both must be 1 to rule
    // out an export without a name.
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    // AddressOfNames leads to an array of RVAs, not to the text, hence two steps. The ASSERT above
    // makes sure there is a first entry.
    const DWORD name = *image.at_rva<DWORD>(exports->AddressOfNames);
    // The 32-bit stdcall decoration: a leading underscore and, after the @, the bytes of
    // arguments, here 4.
    EXPECT_EQ(image.string_at(name), "_xtactivate_cb@4");
}

TEST_F(ModuleImage, ImportsOnlyWindowsSystemDlls) {
    const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"};
    const IMAGE_DATA_DIRECTORY& dir = image.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    std::vector<std::string> imported;
    // The table carries no count; it ends at a descriptor of zeros, recognised by its Name.
    for (auto* d = image.at_rva<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name; ++d) {
        std::string name = image.string_at(d->Name);
        // Windows ignores case in DLL names, so they are compared in lower case. The unsigned char
        // parameter matters because tolower is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        imported.push_back(name);
        EXPECT_TRUE(allowed.count(name)) << "imports " << name;
    }
    // With no imports found the loop would check nothing and the test would pass.
    EXPECT_FALSE(imported.empty());
}

// A node of a version resource: key, value bytes and children.
struct version_node {
    std::wstring key;
    std::vector<char> value;
    std::vector<version_node> children;
};

// A node is three 16-bit words (length, value length, type), a zero-terminated UTF-16 key, the
// value, then the children, which have the same form and are read by recursion. Value and children
// start at multiples of 4, counted here from the node's own start, so p must be aligned to 4
// itself.
version_node parse_version_node(const char* p) {
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays.
    auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const auto length = *reinterpret_cast<const WORD*>(p);
    const auto value_length = *reinterpret_cast<const WORD*>(p + 2);
    const auto type = *reinterpret_cast<const WORD*>(p + 4);
    version_node node;
    node.key = reinterpret_cast<const wchar_t*>(p + 6);
    // The key VS_VERSION_INFO has 15 characters: 6 + 16 x 2 = 38, so the value starts at 40.
    std::size_t offset = align(6 + (node.key.size() + 1) * 2);
    // Type 1 is text, whose value length counts 16-bit units; otherwise it counts bytes.
    const std::size_t value_bytes = type == 1 ? value_length * 2u : value_length;
    node.value.assign(p + offset, p + offset + value_bytes);
    offset = align(offset + value_bytes);
    while (offset < length) {
        node.children.push_back(parse_version_node(p + offset));
        // A child's length leaves out the padding behind it, so the next child is found by
        // rounding up.
        offset = align(offset + *reinterpret_cast<const WORD*>(p + offset));
    }
    return node;
}

std::wstring as_text(const std::vector<char>& value) {
    std::wstring text(reinterpret_cast<const wchar_t*>(value.data()), value.size() / 2);
    // The stored value may include its terminator; without one, find gives npos and the whole text
    // is kept.
    return text.substr(0, text.find(L'\0'));
}

// Called once for each language; TRUE asks for the next one. The last parameter carries the
// caller's vector.
BOOL CALLBACK add_language(HMODULE, LPCSTR, LPCSTR, WORD lang, LONG_PTR p) {
    reinterpret_cast<std::vector<WORD>*>(p)->push_back(lang);
    return TRUE;
}

// The name may be a number in the guise of a pointer, so it is kept as a number and never read as
// text.
BOOL CALLBACK add_name(HMODULE, LPCSTR, LPSTR name, LONG_PTR p) {
    reinterpret_cast<std::vector<std::uintptr_t>*>(p)->push_back(
        reinterpret_cast<std::uintptr_t>(name));
    return TRUE;
}

// A resource that is not there gives an empty list, so comparing with the expected language fails.
std::vector<WORD> resource_languages(HMODULE m, LPCSTR type, LPCSTR name) {
    std::vector<WORD> out;
    EnumResourceLanguagesA(m, type, name, add_language, reinterpret_cast<LONG_PTR>(&out));
    return out;
}

class ModuleResources : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module, nullptr); }
    // Runs even when SetUp has failed, hence the test for null.
    void TearDown() override {
        if (module)
            FreeLibrary(module);
    }
    // Loaded as data: no code of the module runs and its imports are not resolved. The handle
    // serves the resource functions alone.
    HMODULE module = LoadLibraryExA(test::beside_program("Ordalis.xnt").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
};

TEST_F(ModuleResources, VersionResourceIsExactly) {
    EXPECT_EQ(resource_languages(module, RT_VERSION, MAKEINTRESOURCEA(1)),
              std::vector<WORD>{0x0409});
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
    ASSERT_NE(found, nullptr);
    // The pointer leads into the loaded file and holds until FreeLibrary; there is nothing to
    // release.
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    const version_node root = parse_version_node(data);
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");

    // An ASSERT, because the copy below reads exactly this many bytes.
    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // The high word is the major number and the low word the minor: 1 and 2, as in the text "1.2"
    // further down.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, 4u);
    EXPECT_EQ(fixed.dwFileType, 2u);
    EXPECT_EQ(fixed.dwFileSubtype, 0u);

    std::map<std::wstring, std::wstring> strings;
    std::vector<WORD> translation;
    for (const version_node& child : root.children) {
        if (child.key == L"StringFileInfo") {
            ASSERT_EQ(child.children.size(), 1u);
            // Language 0409 and code page 04B0 in one key; the Translation value checked below
            // must name the same pair.
            EXPECT_EQ(child.children[0].key, L"040904B0");
            for (const version_node& s : child.children[0].children)
                strings[s.key] = as_text(s.value);
        } else if (child.key == L"VarFileInfo") {
            ASSERT_EQ(child.children.size(), 1u);
            EXPECT_EQ(child.children[0].key, L"Translation");
            const auto& v = child.children[0].value;
            translation.resize(v.size() / 2);
            std::memcpy(translation.data(), v.data(), v.size());
        } else {
            ADD_FAILURE() << "unexpected block in the version resource";
        }
    }
    EXPECT_EQ(translation, (std::vector<WORD>{0x0409, 0x04B0}));

    const std::map<std::wstring, std::wstring> fixed_strings = {
        {L"FileDescription", L"Ordalis"}, {L"FileVersion", L"1.2"},
        {L"InternalName", L"Ordalis"},    {L"OriginalFilename", L"Ordalis.xnt"},
        {L"ProductName", L"Ordalis"},     {L"ProductVersion", L"1.2"},
    };
    for (const auto& [key, value] : fixed_strings)
        EXPECT_EQ(strings[key], value) << std::string(key.begin(), key.end());
    // The publisher's own fields, and nothing else.
    for (const wchar_t* key : {L"CompanyName", L"LegalCopyright", L"Comments"}) {
        // operator[] adds an empty text for a missing key, so a missing field fails here instead
        // of throwing.
        EXPECT_NE(strings[key].find(L"Ordalis"), std::wstring::npos);
    }
    // Six fixed strings and three of the publisher's make nine; any further key in the resource
    // makes it more.
    EXPECT_EQ(strings.size(), fixed_strings.size() + 3);
}

TEST_F(ModuleResources, StringTableHoldsTheCaptionsAndNothingElse) {
    // Each RT_STRING block n holds the strings 16 (n - 1) to 16 n - 1, each a length and UTF-16.
    std::vector<std::uintptr_t> blocks;
    EnumResourceNamesA(module, RT_STRING, add_name, reinterpret_cast<LONG_PTR>(&blocks));
    std::map<int, std::wstring> strings;
    for (std::uintptr_t block : blocks) {
        // A block with a textual name would have no number to work out the string numbers from.
        ASSERT_TRUE(IS_INTRESOURCE(block));
        const auto name = MAKEINTRESOURCEA(block);
        EXPECT_EQ(resource_languages(module, RT_STRING, name), std::vector<WORD>{0x0409});
        HRSRC found = FindResourceExA(module, RT_STRING, name, 0x0409);
        ASSERT_NE(found, nullptr);
        auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, found)));
        for (int i = 0; i < 16; ++i) {
            // All 16 places are present; an unused one is a length of zero with no characters
            // behind it.
            const WORD length = *p++;
            if (length)
                strings[static_cast<int>(block - 1) * 16 + i] = std::wstring(p, length);
            // The length counts UTF-16 units and p points to such units, so no factor is needed.
            // The strings have no terminator.
            p += length;
        }
    }
    // String 20001 is place 1 of block 1251: (1251 - 1) x 16 + 1. The numbers are 20001 + 10 x
    // index for the indexes 0, 2, 3, 5 and 9. Comparing the whole map also refuses any string
    // beyond these.
    EXPECT_EQ(strings, (std::map<int, std::wstring>{{20001, L"Alphabetise"},
                                                    {20021, L"Ordalis"},
                                                    {20031, L"Ordalis"},
                                                    {20051, L"Ordalis"},
                                                    {20091, L"Ordalis"}}));
}

} // namespace
