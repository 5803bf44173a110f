#pragma once

#include "app/RatingService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The "Rate Tallyhoop" window's logic: the stars and their verdict, the comment held to 2,000 characters as a reader
// counts them, the status line, the buttons, and what they ask of the rating service. Opening the window marks this
// version as asked. Main thread only.
class RatingPromptModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::RatingService* ratings READ ratings WRITE setRatings NOTIFY ratingsChanged)
    Q_PROPERTY(int stars READ stars WRITE setStars NOTIFY starsChanged)
    Q_PROPERTY(QString verdict READ verdict NOTIFY starsChanged)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY statusChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY statusChanged)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY statusChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY actionsChanged)

public:
    enum class Status
    {
        idle,
        sending,
        sent,
        failed
    };
    Q_ENUM(Status)

    static constexpr int kMaxCommentLength = 2000;
    static constexpr int kMaxStars = 5;

    explicit RatingPromptModel(QObject* parent = nullptr);

    RatingService* ratings() const { return m_ratings; }
    void setRatings(RatingService* ratings);
    int stars() const { return m_stars; }
    // 1 to 5; there is no way back to none.
    void setStars(int stars);
    QString verdict() const;
    QString comment() const { return m_comment; }
    // A longer text keeps its first 2,000 user-perceived characters.
    void setComment(const QString& comment);
    Status status() const { return m_status; }
    QString failureText() const { return m_status == Status::failed ? m_failure : QString(); }
    bool sent() const { return m_status == Status::sent; }
    // "Send Rating", "Sending…", or "Close" once sent.
    QString sendTitle() const;
    bool canSend() const { return m_status == Status::sent || (m_stars >= 1 && m_status != Status::sending); }

    // "n star"/"n stars", for a star button's accessible name.
    Q_INVOKABLE static QString starLabel(int n);
    // The first `limit` user-perceived characters of `text`.
    static QString cutToPerceived(const QString& text, int limit);

    // The window's content is shown.
    Q_INVOKABLE void shown();
    // "Not Now", in every state: a decline, then the window closes.
    Q_INVOKABLE void notNow();
    // The default button: sends, or closes once sent.
    Q_INVOKABLE void sendOrClose();

Q_SIGNALS:
    void ratingsChanged();
    void starsChanged();
    void commentChanged();
    void statusChanged();
    void actionsChanged();
    // The window should close.
    void dismissRequested();

private:
    void setStatus(Status status, QString failure = {});

    QPointer<RatingService> m_ratings;
    int m_stars = 0;
    QString m_comment;
    Status m_status = Status::idle;
    QString m_failure;
};

} // namespace tallyhoop
