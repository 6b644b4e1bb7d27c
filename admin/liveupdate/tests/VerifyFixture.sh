#!/bin/sh
# The signed fixture checked by the tools the server side signs with: the signature of "SHA256SUMS" under
# the fixture's public key, and every file against its hash.
set -eu
dir="$1/files/LiveUpdate3"
openssl pkeyutl -verify -pubin -inkey "$1/UpdateKey.pem" -rawin -in "$dir/SHA256SUMS" -sigfile "$dir/SHA256SUMS.sig"
cd "$dir" && sha256sum -c SHA256SUMS
