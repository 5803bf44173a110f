#pragma once

#include "QmlHarness.h"
#include "editor/ImportReviewModel.h"

#include <QQuickItem>

namespace tallyhoop::test {

// The review sheet shown the way its owners show it, over a window, with helpers to wait out its open and close
// transitions.
class ReviewSheetHost
{
public:
    explicit ReviewSheetHost(QmlHarness& harness) : m_harness(harness) {}

    // Loads a window holding the sheet bound to `review`; the root item, or null with the test failed.
    QQuickItem* load(ImportReviewModel& review);
    QObject* sheet() const;
    QQuickItem* item(const char* objectName) const;
    // Until the sheet is fully open (shown) or gone (hidden).
    bool waitShown();
    bool waitHidden();
    // The sheet's texts that are not plain (the controls' own fixed labels left out).
    QStringList richTexts() const;
    // Replaces the text of a field as typing would.
    void typeInto(const char* objectName, const QString& text);

private:
    QmlHarness& m_harness;
};

} // namespace tallyhoop::test
