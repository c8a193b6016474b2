#pragma once

#include <string>

class unit;
class validator;

// The checking context of a scheme element's checks: where findings go, whose they are and the
// caption that heads their texts.
class add_prefixed_error
{
public:
    // v may be null: the checks then only answer.
    add_prefixed_error(validator* v, unit const& owner, std::wstring caption);

    // Adds an error record with cause 0 when cond is false: "caption: text", or the text alone when
    // the caption is empty. Returns cond.
    bool check(bool cond, std::wstring const& text) const;

    // Where findings go (null: nowhere), whose they are and the caption that heads them: what a
    // nested check needs to make its own context.
    validator* target() const { return m_validator; }
    unit const& owner() const { return *m_owner; }
    std::wstring const& caption() const { return m_caption; }

private:
    validator* m_validator;
    unit const* m_owner;
    std::wstring m_caption;
};
