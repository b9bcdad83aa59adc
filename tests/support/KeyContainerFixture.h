#pragma once

#include "cryptoapi/KeyContainerStore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace velomark::testing {

// Gives every test a machine on which no key container was ever created, and
// keeps the user's own record out of reach whatever a test forgets.
struct KeyContainerFixture {
    QTemporaryDir root;
    std::unique_ptr<QTemporaryDir> dir;
    QString storePath;

    void initTestCase()
    {
        QVERIFY(root.isValid());
        qputenv("VELOMARK_CRYPTO_STORE", root.filePath("fallback-store").toLocal8Bit());
    }

    // A fresh record at relativePath inside a new folder.
    void init(const QString& relativePath)
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        storePath = dir->filePath(relativePath);
        setKeyContainerStore(std::make_shared<KeyContainerStore>(storePath.toStdString()));
    }
};

} // namespace velomark::testing
