/*
 * Stores parsed settings as records that refer to each other by index, and finds them through two
 * hash tables. While building, BeginSection picks or adds a section and AddValue hangs each value
 * on the end of its key's chain, adding the key on first sight; both copy their text into one
 * shared buffer through Store. Lookups hash the folded name, probe for an equal hash and then
 * confirm with NameEquals, so a hash collision costs a comparison but gives no wrong record. Load
 * builds a new FString, so callers get copies and not views into the buffer.
 */
#include "ConfigTable.h"

#include "Core/Check.h"

#include <cstring>
#include <limits>

namespace QzConfigDetail
{
namespace
{
// FNV-1a over the folded characters, then spread over all 32 bits, since the
// index takes its slot from the low bits.
uint32 HashName(std::wstring_view Name, uint32 Seed)
{
    // The seed only changes the start value; section names use seed 0, keys a seed made from their
    // section.
    uint32 Hash = 2166136261u ^ Seed;
    for (const TCHAR Character : Name)
    {
        Hash ^= static_cast<uint32>(FoldCharacter(Character));
        Hash *= 16777619u;
    }
    Hash ^= Hash >> 16;
    Hash *= 0x85EBCA6Bu;
    Hash ^= Hash >> 13;
    Hash *= 0xC2B2AE35u;
    Hash ^= Hash >> 16;
    return Hash;
}

// Mixes the section in, so that a key name repeated in many sections does not pile up in one run
// of slots.
uint32 HashKey(uint32 Section, std::wstring_view Name)
{
    return HashName(Name, Section * 0x9E3779B9u);
}

bool IsAscii(std::wstring_view Text)
{
    for (const TCHAR Character : Text)
    {
        if (static_cast<uint32>(Character) >= 0x80)
        {
            return false;
        }
    }
    return true;
}
} // namespace

template <typename MatchType>
uint32 FConfigTable::FIndex::Find(uint32 Hash, MatchType&& IsMatch) const
{
    if (Slots.empty())
    {
        return NoIndex;
    }
    // The capacity is a power of two, so the mask stands in for a modulo: with 16 slots, hash 0x2F
    // starts at slot 15 and the next probe wraps to 0. The loop ends at a free slot, which the
    // load limit in Add guarantees.
    const size_t Mask = Slots.size() - 1;
    for (size_t Slot = Hash & Mask; Slots[Slot].IndexPlusOne != 0; Slot = (Slot + 1) & Mask)
    {
        if (Slots[Slot].Hash == Hash && IsMatch(Slots[Slot].IndexPlusOne - 1))
        {
            return Slots[Slot].IndexPlusOne - 1;
        }
    }
    return NoIndex;
}

// Needs a free slot, so Add makes room first. It does not look for an equal entry.
void FConfigTable::FIndex::Place(FSlot Entry)
{
    const size_t Mask = Slots.size() - 1;
    size_t Slot = Entry.Hash & Mask;
    while (Slots[Slot].IndexPlusOne != 0)
    {
        Slot = (Slot + 1) & Mask;
    }
    Slots[Slot] = Entry;
}

void FConfigTable::FIndex::Add(uint32 Hash, uint32 Index)
{
    // Grows before the table would pass three quarters: with 16 slots, the 13th entry gives 52 >
    // 48 and doubles it to 32. An empty table gives 4 > 0 and starts at 16.
    if ((static_cast<size_t>(Count) + 1) * 4 > Slots.size() * 3)
    {
        std::vector<FSlot> Old = std::move(Slots);
        Slots.assign(Old.empty() ? 16 : Old.size() * 2, FSlot());
        // An entry's slot depends on the mask, so each one is placed again, using its kept hash
        // and reading no record.
        for (const FSlot Entry : Old)
        {
            if (Entry.IndexPlusOne != 0)
            {
                Place(Entry);
            }
        }
    }
    Place({Hash, Index + 1});
    ++Count;
}

FConfigTable::FTextRef FConfigTable::Store(std::wstring_view Value)
{
    const bool bWide = !IsAscii(Value);
    const size_t Bytes = bWide ? Value.size() * sizeof(TCHAR) : Value.size();
    // Offset has 32 bits and Length 31; without this check the casts below would silently cut
    // larger values.
    QZ_CHECK_MSG(Text.size() + Bytes <= std::numeric_limits<uint32>::max() &&
                     Value.size() < (size_t(1) << 31),
                 TEXT("a settings table holds at most 4 GiB of text"));
    FTextRef Ref;
    Ref.Offset = static_cast<uint32>(Text.size());
    Ref.Length = static_cast<uint32>(Value.size());
    Ref.bWide = bWide ? 1 : 0;
    if (bWide)
    {
        Text.append(reinterpret_cast<const char*>(Value.data()), Bytes);
    }
    else
    {
        for (const TCHAR Character : Value)
        {
            Text.push_back(static_cast<char>(Character));
        }
    }
    return Ref;
}

FString FConfigTable::Load(FTextRef Ref) const
{
    std::wstring Value(Ref.Length, L'\0');
    const char* Bytes = Text.data() + Ref.Offset;
    if (Ref.bWide)
    {
        // A wide text can start at any byte, since narrow texts of any length lie before it, so it
        // is copied and not read through a TCHAR pointer.
        std::memcpy(Value.data(), Bytes, Value.size() * sizeof(TCHAR));
    }
    else
    {
        for (size_t Index = 0; Index < Value.size(); ++Index)
        {
            Value[Index] = static_cast<TCHAR>(static_cast<unsigned char>(Bytes[Index]));
        }
    }
    return FString(std::move(Value));
}

bool FConfigTable::NameEquals(FTextRef Stored, std::wstring_view Name) const
{
    // Lengths count characters, not bytes, and folding maps one character to one, so a narrow and
    // a wide text can be compared this way too.
    if (Stored.Length != Name.size())
    {
        return false;
    }
    const char* Bytes = Text.data() + Stored.Offset;
    for (size_t Index = 0; Index < Name.size(); ++Index)
    {
        TCHAR Character;
        if (Stored.bWide)
        {
            std::memcpy(&Character, Bytes + Index * sizeof(TCHAR), sizeof(TCHAR));
        }
        else
        {
            Character = static_cast<TCHAR>(static_cast<unsigned char>(Bytes[Index]));
        }
        if (FoldCharacter(Character) != FoldCharacter(Name[Index]))
        {
            return false;
        }
    }
    return true;
}

uint32 FConfigTable::FindSection(std::wstring_view Name, uint32 Hash) const
{
    return SectionIndex.Find(Hash, [&](uint32 Index) { return NameEquals(Sections[Index].Name, Name); });
}

uint32 FConfigTable::FindKey(uint32 Section, std::wstring_view Name, uint32 Hash) const
{
    return KeyIndex.Find(Hash,
                         [&](uint32 Index)
                         {
                             const FKey& Key = Keys[Index];
                             // All sections share KeyIndex and equal hashes do not prove equal
                             // sections, so both parts are compared.
                             return Key.Section == Section && NameEquals(Key.Name, Name);
                         });
}

uint32 FConfigTable::FindKey(std::wstring_view Section, std::wstring_view Key) const
{
    const uint32 SectionIndexFound = FindSection(Section, HashName(Section, 0));
    if (SectionIndexFound == NoIndex)
    {
        return NoIndex;
    }
    return FindKey(SectionIndexFound, Key, HashKey(SectionIndexFound, Key));
}

void FConfigTable::BeginSection(std::wstring_view Name)
{
    const uint32 Hash = HashName(Name, 0);
    CurrentSection = FindSection(Name, Hash);
    if (CurrentSection != NoIndex)
    {
        return;
    }
    CurrentSection = static_cast<uint32>(Sections.size());
    Sections.push_back({Store(Name)});
    SectionIndex.Add(Hash, CurrentSection);
}

void FConfigTable::AddValue(std::wstring_view KeyName, std::wstring_view Value)
{
    QZ_CHECK_MSG(CurrentSection != NoIndex, TEXT("a settings value needs a section"));
    // The index the value gets when it is pushed at the end; the links are set before that, so
    // nothing else may add to Values in between.
    const uint32 ValueIndex = static_cast<uint32>(Values.size());
    QZ_CHECK(ValueIndex != NoIndex);
    const uint32 Hash = HashKey(CurrentSection, KeyName);
    const uint32 KeyIndexFound = FindKey(CurrentSection, KeyName, Hash);
    if (KeyIndexFound == NoIndex)
    {
        const uint32 NewKey = static_cast<uint32>(Keys.size());
        Keys.push_back({Store(KeyName), CurrentSection, ValueIndex});
        LastValues.push_back(ValueIndex);
        KeyIndex.Add(Hash, NewKey);
    }
    else
    {
        // Appends without walking the chain: for a key whose only value is 3, adding value 7 sets
        // Values[3].Next and LastValues to 7, while FirstValue stays 3.
        Values[LastValues[KeyIndexFound]].Next = ValueIndex;
        LastValues[KeyIndexFound] = ValueIndex;
    }
    Values.push_back({Store(Value), NoIndex});
}

void FConfigTable::Finish()
{
    Text.shrink_to_fit();
    Sections.shrink_to_fit();
    Keys.shrink_to_fit();
    Values.shrink_to_fit();
    SectionIndex.Shrink();
    KeyIndex.Shrink();
    // Swapping with an empty vector frees the memory, which clear() need not do. Chains cannot be
    // extended without it, so no values may be added afterwards.
    std::vector<uint32>().swap(LastValues);
    CurrentSection = NoIndex;
}

bool FConfigTable::GetFirst(std::wstring_view Section, std::wstring_view Key, FString& OutValue) const
{
    const uint32 Found = FindKey(Section, Key);
    if (Found == NoIndex)
    {
        return false;
    }
    OutValue = Load(Values[Keys[Found].FirstValue].Text);
    return true;
}

TArray<FString> FConfigTable::GetAll(std::wstring_view Section, std::wstring_view Key) const
{
    TArray<FString> Result;
    const uint32 Found = FindKey(Section, Key);
    if (Found == NoIndex)
    {
        return Result;
    }
    int32 Count = 0;
    // Walks the chain once to count, so that the result is allocated once.
    for (uint32 Value = Keys[Found].FirstValue; Value != NoIndex; Value = Values[Value].Next)
    {
        ++Count;
    }
    Result.Reserve(Count);
    for (uint32 Value = Keys[Found].FirstValue; Value != NoIndex; Value = Values[Value].Next)
    {
        Result.Add(Load(Values[Value].Text));
    }
    return Result;
}
} // namespace QzConfigDetail
