#pragma once

// Readable GoogleTest output for the JUCE types the tests compare: a failed
// comparison of pinned lists shows the names and values, not the objects'
// bytes. Include it in every file that compares one of these types (a
// printer must be seen wherever the type is printed).

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
// { "INPUT_ID", "OUTPUT_ID" }
inline void PrintTo (const StringArray& names, std::ostream* out)
{
    *out << "{";
    for (int i = 0; i < names.size(); ++i)
        *out << (i == 0 ? " " : ", ") << JSON::toString (var (names[i])).toStdString();
    *out << (names.isEmpty() ? "}" : " }") << " (" << names.size() << (names.size() == 1 ? " item)" : " items)");
}

// { "BOOST_ID": "50" }
inline void PrintTo (const StringPairArray& pairs, std::ostream* out)
{
    *out << "{";
    for (int i = 0; i < pairs.size(); ++i)
        *out << (i == 0 ? " " : ", ") << JSON::toString (var (pairs.getAllKeys()[i])).toStdString() << ": "
             << JSON::toString (var (pairs.getAllValues()[i])).toStdString();
    *out << (pairs.size() == 0 ? "}" : " }");
}

// The value as JSON: 0.5, "on", [1, 2], {"a": 1}; void as "void".
inline void PrintTo (const var& value, std::ostream* out)
{
    *out << (value.isVoid() ? String ("void") : JSON::toString (value, true)).toStdString();
}

inline void PrintTo (const Identifier& name, std::ostream* out)
{
    *out << name.toString().toStdString();
}
} // namespace juce
