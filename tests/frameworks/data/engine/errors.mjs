// Tests check the line numbers of these throws: keep them in place.
export function throwError() {
    throw new Error("x");
}
export function returnTypeError() {
    return new TypeError("y");
}

export class DerivedError extends Error {}

// An exception type built without class syntax, the way bundled parser
// libraries define theirs.
export function HandBuiltException(reason) {
    this.name = "HandBuiltException";
    this.reason = reason;
}
HandBuiltException.prototype = Object.create(Error.prototype);
HandBuiltException.prototype.constructor = HandBuiltException;
