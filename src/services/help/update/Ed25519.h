#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures (RFC 8032, pure: the whole message is signed, nothing is
// pre-hashed) over Base64 texts: keys and signatures travel as standard Base64,
// read as Latin-1 and decoded strictly, so a text with foreign characters
// counts as a key or signature of the wrong length. Any thread.

struct Ed25519KeyPair
{
    QString publicKey;  // 32 bytes
    QString privateKey; // 64 bytes: the seed followed by the public key
};

// Throws Error "Public key has invalid length" or "Signature has invalid
// length" (no file, line -1) for a key that is not 32 bytes or a signature that
// is not 64; otherwise whether the signature holds for the data under the key.
bool ed25519VerifyBase64(const QByteArray& data, const QString& publicKey, const QString& signature);

// The same check over the bytes of a file, which is mapped, not read into
// memory. Throws like ed25519VerifyBase64; false also when the file cannot be
// opened or mapped.
bool ed25519VerifyFileBase64(const QString& path, const QString& publicKey, const QString& signature);

// A fresh random key pair. Throws Error "Failed to create ED25529 seed." when
// the system gives no randomness.
Ed25519KeyPair ed25519CreateKeyPairBase64();

// The Base64 signature of the data. Throws Error "Public key has invalid
// length" or "Private key has invalid length".
QString ed25519SignBase64(const QByteArray& data, const QString& publicKey, const QString& privateKey);
