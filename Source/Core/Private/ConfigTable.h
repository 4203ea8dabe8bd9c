// FConfigTable: the parsed contents of one settings file, as FConfigCache keeps
// them.
//
// A settings file is mostly short names and values, so the table keeps no
// object per entry. Every text (section names, keys, values) lies back to back
// in one buffer, one byte per character when the text is all ASCII and four
// (the TCHAR itself) otherwise, so a read gives back exactly the characters
// that were added. Sections, keys and values are small records of 32-bit
// indices into that buffer and into each other:
//
//   section: name
//   key:     name, section, first value
//   value:   text, next value of the same key (file order)
//
// and two open-addressing tables find a section by its name and a key by its
// section and name. Names compare and hash without regard to case, as FString
// does (FoldCharacter); a name keeps the spelling it was first added with.
//
// Building: BeginSection, then AddValue for each value of that section; a
// section may be begun again and gains more values. Finish ends the building
// and shrinks the storage to what it holds; reads work before and after. The table holds at most 2^32 - 1
// bytes of text, far more than a settings file the cache reads can give (fatal
// check beyond it).
//
// Not thread-safe: FConfigCache guards it with its lock.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

#include <string>
#include <string_view>
#include <vector>

namespace QzConfigDetail
{
class FConfigTable
{
public:
    // Makes Name the section that AddValue adds to, adding it when new.
    void BeginSection(std::wstring_view Name);

    // Appends Value to the values of Key in the current section. Call after
    // BeginSection (fatal check).
    void AddValue(std::wstring_view Key, std::wstring_view Value);

    // Releases the room kept for growth and what only building needs.
    void Finish();

    // True, and OutValue set to the first value of Key in Section, when the
    // section holds the key; otherwise false with OutValue unchanged.
    bool GetFirst(std::wstring_view Section, std::wstring_view Key, FString& OutValue) const;

    // Every value of Key in Section, in the order added; empty when absent.
    TArray<FString> GetAll(std::wstring_view Section, std::wstring_view Key) const;

private:
    static constexpr uint32 NoIndex = ~0u;

    // A text in the buffer: Length characters from byte Offset, one byte each
    // unless bWide, then one TCHAR each.
    struct FTextRef
    {
        uint32 Offset = 0;
        uint32 Length : 31 = 0;
        uint32 bWide : 1 = 0;
    };
    struct FSection
    {
        FTextRef Name;
    };
    struct FKey
    {
        FTextRef Name;
        uint32 Section = 0;
        uint32 FirstValue = 0;
    };
    struct FValue
    {
        FTextRef Text;
        uint32 Next = NoIndex;
    };

    // Record indices by hash, open addressing with linear probing. A slot keeps
    // the hash beside the index, so a probe reads no record unless the hashes
    // match. The capacity is a power of two, at most three quarters full.
    class FIndex
    {
    public:
        // The index of the record with this hash that IsMatch accepts, or NoIndex.
        template <typename MatchType>
        uint32 Find(uint32 Hash, MatchType&& IsMatch) const;
        // Adds Index, which must not be present.
        void Add(uint32 Hash, uint32 Index);
        void Shrink() { Slots.shrink_to_fit(); }

    private:
        struct FSlot
        {
            uint32 Hash = 0;
            // The record's index plus one; 0 when the slot is free.
            uint32 IndexPlusOne = 0;
        };
        void Place(FSlot Slot);

        std::vector<FSlot> Slots;
        uint32 Count = 0;
    };

    FTextRef Store(std::wstring_view Text);
    FString Load(FTextRef Text) const;
    bool NameEquals(FTextRef Stored, std::wstring_view Name) const;
    uint32 FindSection(std::wstring_view Name, uint32 Hash) const;
    uint32 FindKey(uint32 Section, std::wstring_view Name, uint32 Hash) const;
    uint32 FindKey(std::wstring_view Section, std::wstring_view Key) const;

    std::string Text;
    std::vector<FSection> Sections;
    std::vector<FKey> Keys;
    std::vector<FValue> Values;
    FIndex SectionIndex;
    FIndex KeyIndex;
    // While building: the last value of each key, and the current section.
    std::vector<uint32> LastValues;
    uint32 CurrentSection = NoIndex;
};
} // namespace QzConfigDetail
