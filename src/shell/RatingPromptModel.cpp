/*
 * Holds the rating window's state. Setters ignore out-of-range or unchanged values, so bindings
 * refresh only on a real change. Sending hands the stars and comment to the rating service and
 * moves the status to sending, then sent or failed from the service's callback. Once the status is
 * sent, the same button only asks the window to close.
 */
#include "shell/RatingPromptModel.h"

#include <QTextBoundaryFinder>

#include <array>

namespace tallyhoop {

RatingPromptModel::RatingPromptModel(QObject* parent) : QObject(parent)
{
    connect(this, &RatingPromptModel::starsChanged, this, &RatingPromptModel::actionsChanged);
    connect(this, &RatingPromptModel::statusChanged, this, &RatingPromptModel::actionsChanged);
}

void RatingPromptModel::setRatings(RatingService* ratings)
{
    if (m_ratings == ratings) {
        return;
    }
    m_ratings = ratings;
    Q_EMIT ratingsChanged();
}

void RatingPromptModel::setStars(int stars)
{
    if (stars < 1 || stars > kMaxStars || stars == m_stars) {
        return;
    }
    m_stars = stars;
    Q_EMIT starsChanged();
}

QString RatingPromptModel::verdict() const
{
    // Indexed by stars minus one, so 3 stars reads verdicts[2], "It's fine". With no stars yet (0)
    // the verdict is empty.
    static const std::array<const char*, kMaxStars> verdicts{"Rough", "Needs work", "It's fine", "Good", "Great"};
    return m_stars >= 1 ? QString::fromUtf8(verdicts[static_cast<size_t>(m_stars - 1)]) : QString();
}

QString RatingPromptModel::cutToPerceived(const QString& text, int limit)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Counts grapheme boundaries rather than UTF-16 units, so a surrogate-pair emoji counts once.
    // For example, limit 2 on "a👍b" reaches its second boundary at position 3 and keeps "a👍". A
    // limit of 0 or less never matches, so the whole text is kept.
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == limit) {
            return text.left(graphemes.position());
        }
    }
    return text;
}

void RatingPromptModel::setComment(const QString& comment)
{
    const QString kept = cutToPerceived(comment, kMaxCommentLength);
    if (kept == m_comment) {
        // Still announced when a longer text was cut back to what is held, so the editor shows the cut.
        if (kept != comment) {
            Q_EMIT commentChanged();
        }
        return;
    }
    m_comment = kept;
    Q_EMIT commentChanged();
}

QString RatingPromptModel::sendTitle() const
{
    switch (m_status) {
    case Status::sending:
        return QStringLiteral("Sending…");
    case Status::sent:
        return QStringLiteral("Close");
    default:
        return QStringLiteral("Send Rating");
    }
}

QString RatingPromptModel::starLabel(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" star") : QStringLiteral(" stars"));
}

void RatingPromptModel::shown()
{
    if (m_ratings) {
        m_ratings->markAsked();
    }
}

void RatingPromptModel::notNow()
{
    if (m_ratings) {
        m_ratings->recordDecline();
    }
    Q_EMIT dismissRequested();
}

void RatingPromptModel::sendOrClose()
{
    if (m_status == Status::sent) {
        Q_EMIT dismissRequested();
        return;
    }
    if (!canSend() || !m_ratings) {
        return;
    }
    setStatus(Status::sending);
    // A reply that arrives after the model is gone does nothing. A failure keeps its description
    // for failureText and leaves canSend true, so the user can retry.
    const QPointer<RatingPromptModel> self(this);
    m_ratings->submit(m_stars, m_comment, [self](std::optional<RatingSubmitError> error) {
        if (!self) {
            return;
        }
        if (error) {
            self->setStatus(Status::failed, error->description);
        } else {
            self->setStatus(Status::sent);
        }
    });
}

void RatingPromptModel::setStatus(Status status, QString failure)
{
    // The same status with a different message still emits, so a second failure with new wording
    // updates the line.
    if (m_status == status && m_failure == failure) {
        return;
    }
    m_status = status;
    m_failure = std::move(failure);
    Q_EMIT statusChanged();
}

} // namespace tallyhoop
