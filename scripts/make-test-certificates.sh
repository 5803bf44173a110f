#!/usr/bin/env bash
# Makes the certificate authority and the 127.0.0.1 server certificate that the tests' local HTTPS server presents.
# Run once; the output is committed under tests/data/tls. Only the tests' own network managers trust this authority,
# and its key is thrown away so nothing else can be signed with it.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/tls"
days=10950
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

openssl ecparam -name prime256v1 -genkey -noout -out "$work/ca.key"
openssl req -x509 -new -key "$work/ca.key" -sha256 -days "$days" -subj "/CN=Tallyhoop Test Authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$out/ca.pem"

openssl ecparam -name prime256v1 -genkey -noout -out "$work/server.ec"
openssl pkcs8 -topk8 -nocrypt -in "$work/server.ec" -out "$out/server.key"
openssl req -new -key "$out/server.key" -subj "/CN=127.0.0.1" -out "$work/server.csr"
cat > "$work/server.ext" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1
EXT
openssl x509 -req -in "$work/server.csr" -CA "$out/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -CAserial "$work/ca.srl" \
    -days "$days" -sha256 -extfile "$work/server.ext" -out "$out/server.pem"
