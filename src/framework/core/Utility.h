#pragma once
// Small helpers reached as a plain singleton; the enumeration look-up by name is static.
#include <string_view>

#include "framework/core/EnumReflection.h"
#include "framework/core/Singleton.h"

namespace ZuvFramework {

class Utility : public SingletoneNoneMonoClass<Utility> {
public:
    // The value of T whose name equals the text exactly (case-sensitive, no trimming), looking in
    // ascending numeric order; the value with number 0 when no name matches. Never reports.
    template <ReflectedEnum T>
    static T GetEnumTypeValue(std::string_view text) {
        for (const auto& e : EnumNames<T>::Entries())
            if (e.name == text) return e.value;
        return static_cast<T>(0);
    }
};

}  // namespace ZuvFramework
