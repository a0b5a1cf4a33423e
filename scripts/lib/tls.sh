# The TLS pair of an installation (used by scripts/install): DIR/certificate.pem (the certificate
# with its chain, PEM) and DIR/key.pem (readable by its owner only).

# The subjectAltName of a certificate for this host: its names, localhost and its addresses.
host_alt_names() {
  local names=() n a
  for n in "$(hostname 2>/dev/null)" "$(hostname -f 2>/dev/null)" localhost; do
    [ -n "$n" ] && [[ ! " ${names[*]} " =~ " DNS:$n " ]] && names+=("DNS:$n")
  done
  names+=("IP:127.0.0.1")
  for a in $(hostname -I 2>/dev/null); do
    [[ " ${names[*]} " =~ " IP:$a " ]] || names+=("IP:$a")
  done
  local IFS=,
  echo "${names[*]}"
}

# install_tls_pair DIR SELF_SIGNED CERT KEY: with SELF_SIGNED 1 makes a key and a certificate for
# this host unless DIR already holds a pair; otherwise copies CERT and KEY in, after checking that
# they belong together.
install_tls_pair() {
  local dir=$1 self_signed=$2 cert=$3 key=$4
  mkdir -p "$dir"
  if [ "$self_signed" = 1 ]; then
    if [ -s "$dir/certificate.pem" ] && [ -s "$dir/key.pem" ]; then
      echo "kept $dir/certificate.pem and $dir/key.pem"
      return
    fi
    (umask 077
     openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 825 \
       -subj "/CN=$(hostname 2>/dev/null || echo localhost)" \
       -addext "subjectAltName=$(host_alt_names)" \
       -keyout "$dir/.key.new" -out "$dir/.certificate.new" 2>/dev/null) ||
      { echo "install: openssl could not make a certificate" >&2; exit 1; }
  else
    if [ "$(openssl x509 -in "$cert" -noout -pubkey 2>/dev/null)" != \
         "$(openssl pkey -in "$key" -pubout 2>/dev/null)" ]; then
      echo "install: $key is not the key of the certificate $cert (both PEM)" >&2
      exit 1
    fi
    (umask 077; cp "$key" "$dir/.key.new")
    cp "$cert" "$dir/.certificate.new"
  fi
  chmod 600 "$dir/.key.new"
  chmod 644 "$dir/.certificate.new"
  # The key first: a running server takes a new pair only once both files have settled.
  mv -f "$dir/.key.new" "$dir/key.pem"
  mv -f "$dir/.certificate.new" "$dir/certificate.pem"
  echo "TLS certificate $dir/certificate.pem"
}
