#pragma once
// Base of the drawing objects a CDC selects (pens, brushes, fonts).
class CGdiObject {
public:
    enum class Kind { Pen, Brush, Font };

    virtual ~CGdiObject() = default;
    Kind GetKind() const { return m_kind; }
    // GDI objects have a handle only once created; ours are plain values.
    bool IsCreated() const { return m_created; }
    void DeleteObject() { m_created = false; }

protected:
    explicit CGdiObject(Kind kind) : m_kind(kind) {}
    bool m_created = false;

private:
    Kind m_kind;
};
