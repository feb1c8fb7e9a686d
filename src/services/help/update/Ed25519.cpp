#include "services/help/update/Ed25519.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <sodium.h>

namespace {

struct Ed25519
{
    Q_DECLARE_TR_FUNCTIONS(Ed25519)
};

// sodium_init is safe to call again and from several threads; it must run
// before the first signature call so the library picks its implementations.
void initSodium()
{
    static const int result = sodium_init();
    if (result < 0)
        throw Error(Ed25519::tr("Failed to initialise the signature library."));
}

QByteArray decodeBase64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QByteArray decodeKey(const QString& text, qsizetype size, const char* message)
{
    const QByteArray bytes = decodeBase64(text);
    if (bytes.size() != size)
        throw Error(Ed25519::tr(message));
    return bytes;
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

bool ed25519VerifyBase64(const QByteArray& data, const QString& publicKey, const QString& signature)
{
    const QByteArray key = decodeKey(publicKey, crypto_sign_PUBLICKEYBYTES, QT_TR_NOOP("Public key has invalid length"));
    const QByteArray sig = decodeKey(signature, crypto_sign_BYTES, QT_TR_NOOP("Signature has invalid length"));
    initSodium();
    return crypto_sign_verify_detached(bytesOf(sig), bytesOf(data), quint64(data.size()), bytesOf(key)) == 0;
}

bool ed25519VerifyFileBase64(const QString& path, const QString& publicKey, const QString& signature)
{
    const QByteArray key = decodeKey(publicKey, crypto_sign_PUBLICKEYBYTES, QT_TR_NOOP("Public key has invalid length"));
    const QByteArray sig = decodeKey(signature, crypto_sign_BYTES, QT_TR_NOOP("Signature has invalid length"));
    initSodium();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0) {
        static const unsigned char nothing = 0;
        return crypto_sign_verify_detached(bytesOf(sig), &nothing, 0, bytesOf(key)) == 0;
    }
    // Pure Ed25519 needs the whole message at once: mapped, the file is
    // read from the page cache instead of being copied onto the heap.
    const uchar* data = file.map(0, size);
    if (!data)
        return false;
    const bool verified = crypto_sign_verify_detached(bytesOf(sig), data, quint64(size), bytesOf(key)) == 0;
    file.unmap(const_cast<uchar*>(data));
    return verified;
}

Ed25519KeyPair ed25519CreateKeyPairBase64()
{
    initSodium();
    QByteArray seed(crypto_sign_SEEDBYTES, Qt::Uninitialized);
    // randombytes_buf cannot report failure; a seed of zeros means the
    // system's source gave nothing, and such a key must never be handed out.
    randombytes_buf(seed.data(), size_t(seed.size()));
    if (seed.count('\0') == seed.size())
        throw Error(Ed25519::tr("Failed to create ED25529 seed."));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray privateKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(privateKey.data()), bytesOf(seed));
    sodium_memzero(seed.data(), size_t(seed.size()));
    Ed25519KeyPair pair{QString::fromLatin1(publicKey.toBase64()), QString::fromLatin1(privateKey.toBase64())};
    sodium_memzero(privateKey.data(), size_t(privateKey.size()));
    return pair;
}

QString ed25519SignBase64(const QByteArray& data, const QString& publicKey, const QString& privateKey)
{
    decodeKey(publicKey, crypto_sign_PUBLICKEYBYTES, QT_TR_NOOP("Public key has invalid length"));
    // libsodium's secret key carries the public half itself.
    QByteArray secret = decodeKey(privateKey, crypto_sign_SECRETKEYBYTES, QT_TR_NOOP("Private key has invalid length"));
    initSodium();
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(data),
                         quint64(data.size()), bytesOf(secret));
    sodium_memzero(secret.data(), size_t(secret.size()));
    return QString::fromLatin1(signature.toBase64());
}
