#pragma once
// One unit of line-item writes: the rows added while it lives are kept together by
// Commit, or none of them is kept. The dialogs that write several rows for one entry (the
// two rows of a transfer) open one around their builders, so that a refused second row
// does not leave half an entry in the books. Nested units are savepoints within the
// outer one. Works on the line-item module's connection; never throws.
// All member functions are to be called from the main thread only.

class Cls_LineItemTransaction {
public:
    /// Begins the unit; IsActive() tells whether it could.
    Cls_LineItemTransaction();
    /// Drops every row added since the beginning unless Commit succeeded.
    ~Cls_LineItemTransaction();
    Cls_LineItemTransaction(const Cls_LineItemTransaction&) = delete;
    Cls_LineItemTransaction& operator=(const Cls_LineItemTransaction&) = delete;

    bool IsActive() const { return m_active; }
    /// Keeps the rows: 0; 2 when the unit is not active or the database refuses (the rows
    /// are then dropped).
    int Commit();

private:
    void RollBack();

    bool m_active = false;
};
