#pragma once
// Records what the widgets paint, for tests of what a change draws.
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// The regions each widget painted while the recorder lived.
class PaintRecorder : public QObject {
public:
    PaintRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool Painted(const QWidget* widget) const { return m_painted.count(widget) != 0; }
    QRegion Region(const QWidget* widget) const
    {
        const auto found = m_painted.find(widget);
        return found == m_painted.end() ? QRegion() : found->second;
    }
    // The widgets painted, by class name (and object name when it has one).
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [widget, region] : m_painted)
            names.push_back(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString());
        return names;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_painted[static_cast<QWidget*>(watched)] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    std::map<const QWidget*, QRegion> m_painted;
};
