#pragma once
// A translator that answers the lookups of one context with the source text
// behind a mark, so that a test sees which texts a form looks up there.
// Installed for its lifetime.

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

namespace qmtest {

class MarkingTranslator : public QTranslator {
public:
    static constexpr const char* MARK = "T:";

    explicit MarkingTranslator(QString context) : m_context(std::move(context))
    {
        QCoreApplication::installTranslator(this);
    }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (QLatin1String(context) != m_context)
            return QString();
        return QLatin1String(MARK) + QString::fromUtf8(source);
    }

private:
    QString m_context;
};

} // namespace qmtest
