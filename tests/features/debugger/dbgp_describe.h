// A readable line per field of a parsed reply, walked through the event's own
// field table, so that two replies compare field by field. Text passes
// through a normaliser first (to blank out temporary paths); a property whose
// value the normaliser changed, or whose value is a request time, has its
// value and size masked, as has the engine address of every property.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "features/debugger/dbgp_events.h"

namespace qvn_test {

using NormaliserType = std::function<wxString(const wxString&)>;

inline std::string Text(const wxString& text) {
    return std::string(text.utf8_str());
}

inline void DescribeRecord(const qvn::DbgpStackClass& frame, const NormaliserType& normal, std::string& out) {
    out += "[stack " + std::to_string(frame.Level) + " " + Text(frame.Type) + " " + Text(normal(frame.FileName)) + ":" +
           std::to_string(frame.LineNumber) + " " + Text(frame.Where) + " " + Text(frame.CmdBegin) + " " +
           Text(frame.CmdEnd) + "]";
}

inline void DescribeRecord(const qvn::DbgpBreakpointClass& point, const NormaliserType& normal, std::string& out) {
    out += "[breakpoint " + Text(point.BreakpointType) + " " + (point.IsEnabled ? "enabled " : "disabled ") +
           Text(normal(point.Filename)) + ":" + std::to_string(point.LineNumber) + " " + Text(point.Function) + " " +
           Text(point.Exception) + " " + std::to_string(point.HitValue) + " " + Text(point.HitCondition) + " " +
           std::to_string(point.HitCount) + " " + Text(point.Expression) + "]";
}

inline void DescribeRecord(const qvn::DbgpPropertyClass& property, const NormaliserType& normal, std::string& out) {
    wxString value = normal(property.Value.Text());
    bool masked = value != property.Value.Text() || property.Name.StartsWith("REQUEST_TIME");
    out += "\n  [property " + Text(property.Name) + " | " + Text(normal(property.FullName)) + " | " +
           Text(property.DataType) + " | " + Text(property.Facet) + " | " + Text(property.ClassName) + " | " +
           (property.HasChildren ? "children" : "leaf") + " | " + (masked ? "*" : std::to_string(property.Size)) +
           " | " + std::to_string(property.Page) + "/" + std::to_string(property.PageSize) + " | " +
           Text(property.Key) + " | " + Text(property.Encoding) + " | " + std::to_string(property.NumChildren) +
           " | " + (masked ? "*" : Text(value));
    for (const qvn::DbgpPropertyClass& member : property.ChildProperties) {
        DescribeRecord(member, normal, out);
    }
    out += "]";
}

template <typename T>
void DescribeValue(const T& value, const NormaliserType& normal, std::string& out) {
    if constexpr (std::is_same_v<T, wxString>) {
        out += Text(normal(value));
    } else if constexpr (std::is_same_v<T, qvn::DbgpValueClass>) {
        out += Text(normal(value.Text()));
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, int>) {
        out += std::to_string(static_cast<int>(value));
    } else if constexpr (std::is_same_v<T, std::vector<wxString>> || std::is_same_v<T, std::vector<int>>) {
        for (const auto& item : value) {
            DescribeValue(item, normal, out);
            out += ";";
        }
    } else {  // a vector of records
        for (const auto& record : value) {
            DescribeRecord(record, normal, out);
        }
    }
}

// The reply parsed as E: "failed <code>" or one "name=value" line per field.
template <class E>
std::string Describe(const wxString& reply, const NormaliserType& normal) {
    E event;
    qvn::DbgpParseError error = qvn::DBGP_PARSE_ERROR_NONE;
    if (!event.FromXml(reply, error)) {
        return "failed " + std::to_string(error) + "\n";
    }
    std::string out;
    for (const auto& field : E::Table().Fields) {
        out += std::string(field.Element) + "/" + field.Name + "=";
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(event.*member)>;
                if constexpr (std::is_same_v<T, qvn::DbgpPropertyClass> || std::is_same_v<T, qvn::DbgpBreakpointClass>) {
                    DescribeRecord(event.*member, normal, out);
                } else {
                    DescribeValue(event.*member, normal, out);
                }
            },
            field.Member);
        out += "\n";
    }
    return out;
}

}  // namespace qvn_test
