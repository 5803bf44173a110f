#pragma once

class QNetworkAccessManager;

namespace tallyhoop {

// The process's one network manager for the cloud service and the update feed, made on first use and kept for the
// whole run. Certificate checks stay on. Main thread only. Services take a network manager as an argument so tests
// can hand them their own.
QNetworkAccessManager& sharedNetworkAccessManager();

// Whether `network` is the process's own manager; asking does not make it.
bool isSharedNetworkAccessManager(const QNetworkAccessManager& network);

} // namespace tallyhoop
