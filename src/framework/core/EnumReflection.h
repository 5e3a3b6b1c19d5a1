#pragma once
// One reflection mechanism for every enumeration of the game: declare the enumeration and its names
// at once, then ask for names, values and look-ups by name.
//
//   namespace Tavrin {
//   TAVRIN_ENUM(StatusJob, Warrior, Archer, Wizard)
//   TAVRIN_ENUM(StatusPriceType, Gold = 0, Jewel = 1, Money = 2, ManaStone = 3)
//   }
//   struct Holder { TAVRIN_NESTED_ENUM(StatusMode, A, B) };   // inside a class
//
//   ZuvFramework::EnumName(Tavrin::StatusJob::Archer)          -> "Archer"
//   ZuvFramework::EnumNames<Tavrin::StatusJob>::Entries()     -> values with names, ascending by value
//   ZuvFramework::Utility::GetEnumTypeValue<T>(text)          -> by exact name, or the value 0
//
// Enumerations are scoped with a 32-bit underlying type. Explicit values must be integer literals
// (decimal or hex, optionally negative); an enumerator without one is the previous value plus one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ZuvFramework {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

namespace detail {

inline std::string_view TrimEnumToken(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Parses the stringified enumerator list of the macros. The list text is a string literal, so the
// views stay valid for the process lifetime.
template <class E>
std::vector<EnumEntry<E>> ParseEnumList(std::string_view list) {
    using U = std::underlying_type_t<E>;
    std::vector<EnumEntry<E>> out;
    long long next = 0;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        item = TrimEnumToken(item);
        if (item.empty()) continue;  // trailing comma
        size_t eq = item.find('=');
        std::string_view name = TrimEnumToken(item.substr(0, eq));
        long long value = next;
        if (eq != std::string_view::npos) {
            std::string num(TrimEnumToken(item.substr(eq + 1)));
            bool hex = num.find("0x") != std::string::npos || num.find("0X") != std::string::npos;
            value = std::strtoll(num.c_str(), nullptr, hex ? 16 : 10);
        }
        out.push_back({static_cast<E>(static_cast<U>(value)), name});
        next = value + 1;
    }
    // Ascending numeric order; ties keep declaration order (aliases).
    std::stable_sort(out.begin(), out.end(), [](const EnumEntry<E>& a, const EnumEntry<E>& b) {
        return static_cast<U>(a.value) < static_cast<U>(b.value);
    });
    return out;
}

template <class E>
struct EnumInfo {
    std::string_view typeName;
    std::vector<EnumEntry<E>> entries;
};

}  // namespace detail

// Names of an enumeration declared with TAVRIN_ENUM / TAVRIN_NESTED_ENUM (found by argument-dependent
// look-up). An enumeration declared another way can specialise this template instead.
template <class E>
struct EnumNames {
    static const std::vector<EnumEntry<E>>& Entries() { return TavrinEnumInfo(E{}).entries; }
    static std::string_view TypeName() { return TavrinEnumInfo(E{}).typeName; }
};

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::Entries();
};

// Name of a value; the empty text for a number that has no name.
template <ReflectedEnum E>
std::string_view EnumName(E v) {
    for (const auto& e : EnumNames<E>::Entries())
        if (e.value == v) return e.name;
    return {};
}

// Exact, case-sensitive, untrimmed match; false when no name matches.
template <ReflectedEnum E>
bool TryEnumFromName(std::string_view text, E& out) {
    for (const auto& e : EnumNames<E>::Entries())
        if (e.name == text) {
            out = e.value;
            return true;
        }
    return false;
}

template <ReflectedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (const auto& e : EnumNames<E>::Entries()) out.push_back(e.value);
    return out;
}

template <ReflectedEnum E>
int EnumCount() {
    return static_cast<int>(EnumNames<E>::Entries().size());
}

template <class E>
constexpr std::underlying_type_t<E> EnumInt(E v) {
    return static_cast<std::underlying_type_t<E>>(v);
}

}  // namespace ZuvFramework

// Declares `enum class Name : int32_t { ... }` and its names, at namespace scope.
#define TAVRIN_ENUM(Name, ...)                                                                   \
    enum class Name : int32_t { __VA_ARGS__ };                                                   \
    [[maybe_unused]] inline const ::ZuvFramework::detail::EnumInfo<Name>& TavrinEnumInfo(Name) { \
        static const ::ZuvFramework::detail::EnumInfo<Name> info{                                \
            #Name, ::ZuvFramework::detail::ParseEnumList<Name>(#__VA_ARGS__)};                   \
        return info;                                                                             \
    }

// The same inside a class or struct.
#define TAVRIN_NESTED_ENUM(Name, ...)                                           \
    enum class Name : int32_t { __VA_ARGS__ };                                  \
    friend const ::ZuvFramework::detail::EnumInfo<Name>& TavrinEnumInfo(Name) { \
        static const ::ZuvFramework::detail::EnumInfo<Name> info{               \
            #Name, ::ZuvFramework::detail::ParseEnumList<Name>(#__VA_ARGS__)};  \
        return info;                                                            \
    }
