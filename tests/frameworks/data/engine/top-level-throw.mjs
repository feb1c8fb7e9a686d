export const unused = 1;

throw new Error("top");
