/*
 * Checks that an Ed25519 signature holds only for its exact bytes under its own key, and that a
 * key or signature of the wrong length raises an Error instead of reading as false. Each test
 * works with a fresh key pair. errorOf turns a raised Error into its message, so the table of bad
 * input compares plain strings.
 */
#include "core/Error.h"
#include "services/help/update/Ed25519.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QString base64OfSize(int size)
{
    return QString::fromLatin1(QByteArray(size, 'k').toBase64());
}

// The message of the Error the call throws, or "" when it throws none.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (const Error& error) {
        // These errors carry a message only, with no source file and no line.
        EXPECT_TRUE(error.fileName().isNull());
        EXPECT_EQ(error.line(), -1);
        return error.message();
    }
    return QString();
}

} // namespace

TEST(Ed25519, VerifiesOnlyTheSignedBytesUnderTheMatchingKey)
{
    const Ed25519KeyPair keys = ed25519CreateKeyPairBase64();
    // 32 key bytes fill 11 groups of three, the last one padded: 11 * 4 = 44 characters.
    EXPECT_EQ(keys.publicKey.size(), 44);
    // The length is passed because a C string would end at the zero byte: 15 + 1 + 11 = 27.
    const QByteArray data = QByteArray("installer bytes\0with a zero", 27);
    const QString signature = ed25519SignBase64(data, keys.publicKey, keys.privateKey);
    EXPECT_EQ(QByteArray::fromBase64(signature.toLatin1()).size(), 64);

    EXPECT_TRUE(ed25519VerifyBase64(data, keys.publicKey, signature));
    // The first, middle and last byte: 0, 13 and 26.
    for (qsizetype i : {qsizetype(0), data.size() / 2, data.size() - 1}) {
        SCOPED_TRACE(i);
        QByteArray flipped = data;
        flipped[i] = char(flipped.at(i) ^ 0x01);
        EXPECT_FALSE(ed25519VerifyBase64(flipped, keys.publicKey, signature));
    }
    EXPECT_FALSE(ed25519VerifyBase64(data.chopped(1), keys.publicKey, signature));
    EXPECT_FALSE(ed25519VerifyBase64(data, ed25519CreateKeyPairBase64().publicKey, signature));
    EXPECT_TRUE(ed25519VerifyBase64(QByteArray(), keys.publicKey, ed25519SignBase64({}, keys.publicKey, keys.privateKey)));
}

TEST(Ed25519, KeysAndSignaturesOfTheWrongFormRaise)
{
    const Ed25519KeyPair keys = ed25519CreateKeyPairBase64();
    const QString signature = ed25519SignBase64("x", keys.publicKey, keys.privateKey);
    const QString badKey = QStringLiteral("Public key has invalid length");
    const QString badSignature = QStringLiteral("Signature has invalid length");
    // The stray character replaces one of the key's 43 symbols, so the text stays 44 long but 42
    // symbols give only 252 of the 256 bits needed. When both values are wrong the key's message
    // is expected, so the key has to be checked first.
    const struct
    {
        const char* name;
        QString key;
        QString signature;
        QString error;
    } cases[] = {
        {"31-byte key", base64OfSize(31), signature, badKey},
        {"33-byte key", base64OfSize(33), signature, badKey},
        {"empty key", QString(), signature, badKey},
        {"key not Base64", QStringLiteral("none-configured"), signature, badKey},
        {"key with a stray character", keys.publicKey.left(20) + QLatin1Char('*') + keys.publicKey.mid(21), signature,
         badKey},
        {"63-byte signature", keys.publicKey, base64OfSize(63), badSignature},
        {"missing signature", keys.publicKey, QString(), badSignature},
        {"both wrong: the key is named", base64OfSize(31), base64OfSize(63), badKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { ed25519VerifyBase64("x", c.key, c.signature); }), c.error);
    }
    EXPECT_EQ(errorOf([&] { ed25519SignBase64("x", base64OfSize(31), keys.privateKey); }), badKey);
    EXPECT_EQ(errorOf([&] { ed25519SignBase64("x", keys.publicKey, base64OfSize(63)); }),
              QStringLiteral("Private key has invalid length"));
}
