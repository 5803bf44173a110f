#pragma once

#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// The longest question a projector test puts up (211 letters) and four choices of about 120 letters each: together
// they cannot all keep their full sizes on a short projector at the largest font size.
inline const QString kLongQuestion = QStringLiteral(
    "Which of these processes moves water from the leaves of a plant into the air, helping to pull more water up from "
    "the roots through the stem and out again through the tiny pores on the underside of each leaf too?");
inline const QStringList kLongChoices = {
    QStringLiteral("Transpiration, the loss of water vapour through the tiny pores called stomata on the underside of "
                   "each leaf of the plant"),
    QStringLiteral("Condensation of water vapour from the warm air of the classroom on the cool surface of the leaves "
                   "early in the morning"),
    QStringLiteral("Photosynthesis, the process by which a green plant turns light, water and carbon dioxide into "
                   "sugar and releases oxygen"),
    QStringLiteral("Germination, when a seed takes up water from the soil, swells, splits its coat and sends its first "
                   "root down into it"),
};

} // namespace tallyhoop::test
