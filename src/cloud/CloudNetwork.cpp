#include "cloud/CloudNetwork.h"

#include <QNetworkAccessManager>

#include <atomic>

namespace tallyhoop {

namespace {

std::atomic<QNetworkAccessManager*> sharedManager{nullptr};

} // namespace

QNetworkAccessManager& sharedNetworkAccessManager()
{
    if (QNetworkAccessManager* existing = sharedManager.load()) {
        return *existing;
    }
    // Never released: replies may still finish while the application object goes away.
    auto* made = new QNetworkAccessManager;
    sharedManager.store(made);
    return *made;
}

bool isSharedNetworkAccessManager(const QNetworkAccessManager& network)
{
    return sharedManager.load() == &network;
}

} // namespace tallyhoop
